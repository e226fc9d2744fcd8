// An animated GIF of the run: each picture exactly as shown, at its own
// size, only the rectangle that changed stored, timed as GIF viewers play.
#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "hosts/recorder/clip_writer.h"

namespace hosts {

namespace {

// Viewers play a shorter delay than this as a slow default: a faster pace
// keeps every second or third picture, each as long as the run showed it.
constexpr uint64_t kShortestDelay = 2;  // hundredths of a second
constexpr uint64_t kLongestDelay = 0xFFFF;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr int kMostColours = 256;
// Where the logical screen's height stands in the file: after "GIF89a" and
// the width, as the first frame gives it; the tallest picture is put there
// at the end.
constexpr off_t kScreenHeightAt = 8;

int writeOut(GifFileType* gif, const GifByteType* bytes, int count) {
    return static_cast<ClipFile*>(gif->UserData)->write(bytes, size_t(count)) ? count : 0;
}

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom past the last
    bool empty() const { return right <= left || bottom <= top; }
};

uint64_t centisecondsBetween(uint64_t fromMs, uint64_t toMs) {
    return toMs > fromMs ? (toMs - fromMs) / 10 : 0;
}

int squaredDistance(uint32_t a, uint32_t b) {
    int sum = 0;
    for (int shift : {16, 8, 0}) {
        const int d = int(a >> shift & 0xFF) - int(b >> shift & 0xFF);
        sum += d * d;
    }
    return sum;
}

class GifClip : public ClipWriter {
  public:
    explicit GifClip(int fd) : out_{fd} {}
    ~GifClip() override {
        int error = 0;
        if (gif_) EGifCloseFile(gif_, &error);
    }
    GifClip(const GifClip&) = delete;
    GifClip& operator=(const GifClip&) = delete;

    bool add(const ClipPicture& picture, std::string& why) override;
    bool finish(uint64_t endMs, std::string& why) override;

  private:
    bool start(const ClipPicture& first, std::string& why);
    bool write(const ClipPicture& picture, uint64_t delay, std::string& why);
    bool writeFrame(const Rect& rect, uint64_t delay, std::string& why);
    uint8_t colourIndex(uint32_t colour);
    std::string failure() const {
        if (out_.error != 0) return std::strerror(out_.error);
        return GifErrorString(gif_ ? gif_->Error : 0);
    }

    ClipFile out_;
    GifFileType* gif_ = nullptr;
    uint64_t firstMs_ = 0;
    int canvasLines_ = 0;
    // The picture waiting for the next one to say how long it stays, and
    // the one after it that came too soon to be kept but for being the last.
    ClipPicture pending_;
    std::optional<ClipPicture> tooSoon_;
    std::vector<uint32_t> canvas_, shown_;  // the picture to store; what the GIF shows
    std::vector<uint32_t> colours_;         // the frame's colour table
};

bool samePicture(const ClipPicture& a, const ClipPicture& b) {
    return a.lines == b.lines && a.pixels == b.pixels;
}

bool GifClip::start(const ClipPicture& first, std::string& why) {
    int error = 0;
    gif_ = EGifOpen(&out_, writeOut, &error);
    if (!gif_) {
        why = GifErrorString(error);
        return false;
    }
    EGifSetGifVersion(gif_, true);
    firstMs_ = first.ms;
    canvasLines_ = first.lines;
    // Played again and again: the application block every viewer reads.
    static constexpr GifByteType kLoop[] = {1, 0, 0};
    const bool ok =
        EGifPutScreenDesc(gif_, ClipPicture::kWidth, canvasLines_, 8, 0, nullptr) == GIF_OK &&
        EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
        EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0") == GIF_OK &&
        EGifPutExtensionBlock(gif_, 3, kLoop) == GIF_OK && EGifPutExtensionTrailer(gif_) == GIF_OK;
    if (!ok) why = failure();
    pending_ = first;
    return ok;
}

bool GifClip::add(const ClipPicture& picture, std::string& why) {
    if (!gif_) return start(picture, why);
    // A picture like the one before adds nothing: that one stays longer.
    if (samePicture(picture, tooSoon_ ? *tooSoon_ : pending_)) return true;
    const uint64_t since =
        centisecondsBetween(firstMs_, picture.ms) - centisecondsBetween(firstMs_, pending_.ms);
    if (since < kShortestDelay) {
        tooSoon_ = picture;
        return true;
    }
    if (!write(pending_, since, why)) return false;
    pending_ = picture;
    tooSoon_.reset();
    return true;
}

bool GifClip::finish(uint64_t endMs, std::string& why) {
    if (!gif_) {
        why = "the run showed no picture";
        return false;
    }
    uint64_t lastStart = centisecondsBetween(firstMs_, pending_.ms);
    if (tooSoon_) {
        if (!write(pending_, kShortestDelay, why)) return false;
        pending_ = *tooSoon_;
        lastStart += kShortestDelay;
    }
    const uint64_t end = centisecondsBetween(firstMs_, endMs);
    if (!write(pending_, std::max(kShortestDelay, end > lastStart ? end - lastStart : 0), why))
        return false;
    int error = 0;
    const bool closed = EGifCloseFile(gif_, &error) == GIF_OK;
    gif_ = nullptr;
    if (!closed) {
        why = out_.error != 0 ? std::strerror(out_.error) : GifErrorString(error);
        return false;
    }
    const uint8_t height[2] = {uint8_t(canvasLines_), uint8_t(canvasLines_ >> 8)};
    if (::pwrite(out_.fd, height, sizeof height, kScreenHeightAt) != ssize_t(sizeof height)) {
        why = std::strerror(errno);
        return false;
    }
    return true;
}

// The picture on the canvas (black below a shorter one), stored as the
// rectangle where it differs from what the GIF shows.
bool GifClip::write(const ClipPicture& picture, uint64_t delay, std::string& why) {
    canvasLines_ = std::max(canvasLines_, picture.lines);
    const size_t size = size_t(ClipPicture::kWidth) * canvasLines_;
    canvas_.assign(size, kBlack);
    std::copy(picture.pixels.begin(), picture.pixels.end(), canvas_.begin());
    Rect rect{ClipPicture::kWidth, canvasLines_, 0, 0};
    if (shown_.size() != size) {
        rect = Rect{0, 0, ClipPicture::kWidth, canvasLines_};
    } else {
        for (int y = 0; y < canvasLines_; ++y) {
            const uint32_t* now = &canvas_[size_t(y) * ClipPicture::kWidth];
            const uint32_t* was = &shown_[size_t(y) * ClipPicture::kWidth];
            int x = 0;
            while (x < ClipPicture::kWidth && now[x] == was[x]) ++x;
            if (x == ClipPicture::kWidth) continue;
            int last = ClipPicture::kWidth - 1;
            while (now[last] == was[last]) --last;
            rect = Rect{std::min(rect.left, x), std::min(rect.top, y),
                        std::max(rect.right, last + 1), y + 1};
        }
        // Nothing changed: the GIF still needs a frame to wait on.
        if (rect.empty()) rect = Rect{0, 0, 1, 1};
    }
    shown_.swap(canvas_);
    // A delay longer than a frame holds goes on in frames that change nothing.
    uint64_t first = std::min(delay, kLongestDelay);
    if (!writeFrame(rect, first, why)) return false;
    for (uint64_t rest = delay - first; rest > 0; rest -= std::min(rest, kLongestDelay))
        if (!writeFrame(Rect{0, 0, 1, 1}, std::min(rest, kLongestDelay), why)) return false;
    return true;
}

// The rectangle of shown_, with a colour table of its own colours.
bool GifClip::writeFrame(const Rect& rect, uint64_t delay, std::string& why) {
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    std::vector<GifPixelType> indices(size_t(width) * height);
    colours_.clear();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            indices[size_t(y) * width + x] =
                colourIndex(shown_[size_t(rect.top + y) * ClipPicture::kWidth + rect.left + x]);
    int tableSize = 2;
    while (tableSize < int(colours_.size())) tableSize *= 2;
    std::vector<GifColorType> table(size_t(tableSize), GifColorType{0, 0, 0});
    for (size_t i = 0; i < colours_.size(); ++i)
        table[i] = GifColorType{uint8_t(colours_[i] >> 16), uint8_t(colours_[i] >> 8),
                                uint8_t(colours_[i])};
    ColorMapObject* map = GifMakeMapObject(tableSize, table.data());
    if (!map) {
        why = std::strerror(ENOMEM);
        return false;
    }
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.DelayTime = int(delay);
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    const size_t length = EGifGCBToExtension(&control, extension);
    bool ok = EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, int(length), extension) == GIF_OK &&
              EGifPutImageDesc(gif_, rect.left, rect.top, width, height, false, map) == GIF_OK;
    GifFreeMapObject(map);
    for (int y = 0; ok && y < height; ++y)
        ok = EGifPutLine(gif_, &indices[size_t(y) * width], width) == GIF_OK;
    if (!ok) why = failure();
    return ok;
}

// The colour's entry in the frame's table. The program's modes show at most
// sixteen colours at once; past a full table, the nearest entry.
uint8_t GifClip::colourIndex(uint32_t colour) {
    colour &= 0xFFFFFF;
    for (size_t i = 0; i < colours_.size(); ++i)
        if (colours_[i] == colour) return uint8_t(i);
    if (int(colours_.size()) < kMostColours) {
        colours_.push_back(colour);
        return uint8_t(colours_.size() - 1);
    }
    size_t nearest = 0;
    for (size_t i = 1; i < colours_.size(); ++i)
        if (squaredDistance(colours_[i], colour) < squaredDistance(colours_[nearest], colour))
            nearest = i;
    return uint8_t(nearest);
}

}  // namespace

std::unique_ptr<ClipWriter> makeGifWriter(int fd) {
    return std::make_unique<GifClip>(fd);
}

}  // namespace hosts
