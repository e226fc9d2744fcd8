/*
 * Draws bars and text and changes the palette by programming the current machine's VGA registers
 * and display memory. initgraph sets a video mode and resets the drawing state; until then,
 * drawing, page and palette calls do nothing but leave an error in result_, which graphresult
 * hands out. bar and clearViewport end in fillScreenRect, which works on whole bytes, while
 * outTextXY goes through strokeLine to plotPixel, pixel by pixel. Both paths write to the active
 * page and afterwards put the Bit Mask and Enable Set/Reset registers back for plain CPU writes.
 */
#include "pc/graphics_library.h"

#include <algorithm>

#include "pc/dos.h"
#include "pc/small_font.h"
#include "pc/vga_registers.h"

namespace bgi {

// Markers only: the driver and the font are part of the library.
const char EGAVGA_driver[] = "EGA/VGA driver (built in)";
const char small_font[] = "small stroked font (built in)";

}  // namespace bgi

namespace pc {

namespace {

using namespace vga_port;
using graphics_index::kBitMask;
using graphics_index::kEnableSetReset;
using graphics_index::kSetReset;

constexpr int kScreenWidth = 640;
// Must agree with activeSegment(), whose step of 0x800 paragraphs is the same 0x8000 bytes. A
// 350-line page takes 80 * 350 = 28000 bytes and fits; 480 lines take 38400, which is why that
// mode has one page.
constexpr uint16_t kPageSize = 0x8000;

struct ModeInfo {
    int mode;
    VideoMode video;
    int height;
    int pages;
    int xAspect, yAspect;
    const char* name;
};

constexpr ModeInfo kModes[] = {
    {bgi::VGAMED, VideoMode::Ega640x350, 350, 2, 7750, 10000, "640 x 350 VGA"},
    {bgi::VGAHI, VideoMode::Vga640x480, 480, 1, 10000, 10000, "640 x 480 VGA"},
};

// Gives a pointer into the static table, or nullptr for a mode without an entry, such as VGALO.
const ModeInfo* findMode(int mode) {
    for (const ModeInfo& info : kModes)
        if (info.mode == mode) return &info;
    return nullptr;
}

// A string store into display memory (rep stosb): count CPU writes of value
// from segment:offset on.
void storeString(uint16_t segment, uint16_t offset, uint8_t value, uint16_t count) {
    // The VGA model counts from A0000h, so page 1 (segment A800h) starts at 0x8000 here.
    const uint32_t address = dos::linear(segment, offset) - 0xA0000u;
    machine().vga.writeMemoryString(uint16_t(address), value, count);
}

// One Graphics Controller register, index and value in one 16-bit write.
void writeGraphicsRegister(uint8_t index, uint8_t value) {
    // The low byte reaches the index port and the high byte the data port after it.
    dos::outport(kGraphicsIndex, uint16_t(value << 8 | index));
}

}  // namespace

// On failure *driver receives the negative error code, *mode stays as it was, and so does the
// library's own state. With DETECT the incoming *mode is ignored.
void GraphicsLibrary::initgraph(int* driver, int* mode) {
    if (!driver || !mode) {
        result_ = bgi::grError;
        return;
    }
    int wantedDriver = *driver, wantedMode = *mode;
    if (wantedDriver == bgi::DETECT) {
        wantedDriver = bgi::VGA;
        wantedMode = bgi::VGAHI;
    }
    const ModeInfo* info = findMode(wantedMode);
    int error = bgi::grOk;
    // The mode set comes last in the chain, so a wrong driver or mode number leaves the screen
    // alone.
    if (wantedDriver != bgi::VGA)
        error = bgi::grInvalidDriver;
    else if (!info)
        error = bgi::grInvalidMode;
    else if (!machine().setVideoMode(info->video))
        error = bgi::grNotDetected;  // no display to be had
    if (error != bgi::grOk) {
        result_ = error;
        *driver = error;
        return;
    }
    *driver = wantedDriver;
    *mode = wantedMode;
    // open_ and mode_ must be set before resetState(): maxX() and maxY() give 0 while the library
    // is closed, and the viewport would shrink to one pixel.
    open_ = true;
    mode_ = wantedMode;
    resetState();
    result_ = bgi::grOk;
}

void GraphicsLibrary::resetState() {
    viewport_ = {0, 0, maxX(), maxY()};
    clip_ = true;
    activePage_ = 0;  // the mode set shows page 0
    fillPattern_ = bgi::SOLID_FILL;
    fillColour_ = 15;
    colour_ = 15;
    text_ = kDefaultText;
}

void GraphicsLibrary::closegraph() {
    if (!open_) return;
    machine().setVideoMode(VideoMode::Text);
    open_ = false;
}

// Reading clears the code, so a second call gives grOk. Successful drawing calls don't clear it,
// so an error stays until it is read, replaced by a later one or reset by a successful initgraph.
int GraphicsLibrary::graphresult() {
    int result = result_;
    result_ = bgi::grOk;
    return result;
}

bool GraphicsLibrary::requireOpen() {
    if (!open_) result_ = bgi::grNoInitGraph;
    return open_;
}

const char* GraphicsLibrary::modeName(int mode) {
    const ModeInfo* info = findMode(mode);
    return info ? info->name : "Invalid mode";
}

int GraphicsLibrary::graphMode() const {
    return mode_;
}

int GraphicsLibrary::maxX() const {
    return open_ ? kScreenWidth - 1 : 0;
}

int GraphicsLibrary::maxY() const {
    const ModeInfo* info = findMode(mode_);
    return open_ && info ? info->height - 1 : 0;
}

int GraphicsLibrary::pageCount() const {
    const ModeInfo* info = findMode(mode_);
    return open_ && info ? info->pages : 0;
}

// Works without an open mode; an unknown mode gives 10000 for both, that is, square pixels.
void GraphicsLibrary::aspectRatio(int* xasp, int* yasp) const {
    const ModeInfo* info = findMode(mode_);
    if (xasp) *xasp = info ? info->xAspect : 10000;
    if (yasp) *yasp = info ? info->yAspect : 10000;
}

// Takes absolute, inclusive screen coordinates. A rejected rectangle leaves the old viewport and
// clip flag in force, so viewport_ stays inside the screen, as fillScreenRect needs.
void GraphicsLibrary::setViewport(int left, int top, int right, int bottom, int clip) {
    if (!requireOpen()) return;
    if (left < 0 || top < 0 || right > maxX() || bottom > maxY() || left > right || top > bottom) {
        result_ = bgi::grError;
        return;
    }
    viewport_ = {left, top, right, bottom};
    clip_ = clip != 0;
}

void GraphicsLibrary::clearViewport() {
    if (!requireOpen()) return;
    fillScreenRect(viewport_, 0);
}

void GraphicsLibrary::setActivePage(int page) {
    if (!requireOpen()) return;
    if (page < 0 || page >= pageCount()) {
        result_ = bgi::grError;
        return;
    }
    activePage_ = page;
}

void GraphicsLibrary::setVisualPage(int page) {
    if (!requireOpen()) return;
    if (page < 0 || page >= pageCount()) {
        result_ = bgi::grError;
        return;
    }
    // Page 1 starts at 0x8000, so the high register gets 0x80 and the low one 0. Only the
    // displayed page changes; drawing still goes to activePage_.
    const uint16_t start = uint16_t(page * kPageSize);
    dos::outport(kCrtcIndex, uint16_t((start & 0xFF00) | crtc_index::kStartAddressHigh));
    dos::outport(kCrtcIndex, uint16_t((start & 0x00FF) << 8 | crtc_index::kStartAddressLow));
}

// Can be called with no mode open, but a later initgraph resets the style to solid, colour 15.
void GraphicsLibrary::setFillStyle(int pattern, int colour) {
    if (pattern != bgi::EMPTY_FILL && pattern != bgi::SOLID_FILL) {
        result_ = bgi::grError;  // no pattern fills in this library
        return;
    }
    fillPattern_ = pattern;
    fillColour_ = colour;
}

GraphicsLibrary::Rect GraphicsLibrary::clipRect() const {
    // With clipping off the screen still bounds the drawing, which keeps offsets within the page.
    return clip_ ? viewport_ : Rect{0, 0, maxX(), maxY()};
}

void GraphicsLibrary::bar(int left, int top, int right, int bottom) {
    if (!requireOpen()) return;
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    const Rect clip = clipRect();
    // The corners are relative to the viewport: with its left edge at 100, a bar from -20 starts
    // at 80, and is cut to 100 when clipping is on.
    Rect r{std::max(left + viewport_.left, clip.left), std::max(top + viewport_.top, clip.top),
           std::min(right + viewport_.left, clip.right),
           std::min(bottom + viewport_.top, clip.bottom)};
    // A bar wholly outside the clip comes out reversed: 120 to 150 against a right edge of 99
    // gives left 120, right 99.
    if (r.left > r.right || r.top > r.bottom) return;
    fillScreenRect(r, fillPattern_ == bgi::EMPTY_FILL ? 0 : uint8_t(fillColour_ & 0x0F));
}

// Write mode 0 with Set/Reset on all planes: the colour goes to every pixel
// the Bit Mask lets through. Partial bytes at the edges are read first, so
// that the latches keep the pixels beside the bar.
void GraphicsLibrary::fillScreenRect(const Rect& r, uint8_t colour) {
    const uint16_t segment = activeSegment();
    const int firstByte = r.left >> 3, lastByte = r.right >> 3;
    // For pixels 10 to 20 the left mask is 0xFF >> 2 = 0x3F (10 to 15 in byte 1) and the right
    // mask 0xF8 (16 to 20 in byte 2).
    const uint8_t leftMask = uint8_t(0xFF >> (r.left & 7));
    const uint8_t rightMask = uint8_t(0xFF << (7 - (r.right & 7)));
    writeGraphicsRegister(kSetReset, colour);
    writeGraphicsRegister(kEnableSetReset, 0x0F);
    auto edgeColumn = [&](int column, uint8_t mask) {
        writeGraphicsRegister(kBitMask, mask);
        for (int y = r.top; y <= r.bottom; ++y) {
            const uint16_t offset = uint16_t(y * Vga::kBytesPerLine + column);
            // Read only to load the latches, so the result is dropped. The 0xFF written next has
            // no effect on the colour, which comes from Set/Reset.
            dos::peekb(segment, offset);
            dos::pokeb(segment, offset, 0xFF);
        }
    };
    int innerFirst = firstByte, innerLast = lastByte;
    if (firstByte == lastByte) {
        // Both edges share one byte, so the masks are combined: pixels 10 to 13 give 0x3F & 0xFC =
        // 0x3C. Setting innerLast below innerFirst then skips the string store.
        edgeColumn(firstByte, leftMask & rightMask);
        innerLast = firstByte - 1;
    } else {
        // An edge byte that is covered completely stays in the inner run, which needs no latch
        // reads.
        if (leftMask != 0xFF) edgeColumn(firstByte, leftMask), ++innerFirst;
        if (rightMask != 0xFF) edgeColumn(lastByte, rightMask), --innerLast;
    }
    // Must come before the string store, which would otherwise inherit the last edge's mask and
    // leave gaps.
    writeGraphicsRegister(kBitMask, 0xFF);
    if (innerFirst <= innerLast) {
        const uint16_t count = uint16_t(innerLast - innerFirst + 1);
        for (int y = r.top; y <= r.bottom; ++y)
            storeString(segment, uint16_t(y * Vga::kBytesPerLine + innerFirst), 0xFF, count);
    }
    writeGraphicsRegister(kEnableSetReset, 0x00);
}

void GraphicsLibrary::setColour(int colour) {
    colour_ = colour;
}

void GraphicsLibrary::setTextStyle(int font, int direction, int charSize) {
    if (font != bgi::DEFAULT_FONT && font != bgi::SMALL_FONT) {
        result_ = bgi::grFontNotFound;  // only the built-in font exists
        return;
    }
    if (direction != bgi::HORIZ_DIR && direction != bgi::VERT_DIR) {
        result_ = bgi::grError;
        return;
    }
    text_.font = font;
    text_.direction = direction;
    // Size 0 stands for 4; others are limited to 1 to 10, so -3 becomes 1 and 15 becomes 10.
    text_.charsize = charSize == 0 ? 4 : std::clamp(charSize, 1, 10);
}

void GraphicsLibrary::setTextJustify(int horizontal, int vertical) {
    if (horizontal < bgi::LEFT_TEXT || horizontal > bgi::RIGHT_TEXT ||
        vertical < bgi::BOTTOM_TEXT || vertical > bgi::TOP_TEXT) {
        result_ = bgi::grError;
        return;
    }
    text_.horiz = horizontal;
    text_.vert = vertical;
}

namespace {

// Quarters of the font's own size: the small font at size 4 is drawn 1:1;
// the default font, which this library draws with the same strokes, at its
// size 1 as large as the small font at size 4.
int textScale(const bgi::textsettingstype& text) {
    return text.font == bgi::SMALL_FONT ? text.charsize : 4 * text.charsize;
}

}  // namespace

int GraphicsLibrary::textWidth(const char* text) const {
    // Multiplies before dividing to lose less: a width of 10 at scale 5 gives 50 / 4 = 12. The
    // result is the length along the text, whatever its direction.
    return text ? smallFontWidth(text) * textScale(text_) / 4 : 0;
}

int GraphicsLibrary::textHeight(const char*) const {
    return kSmallFontHeight * textScale(text_) / 4;
}

void GraphicsLibrary::outTextXY(int x, int y, const char* text) {
    if (!requireOpen() || !text) return;
    const int scale = textScale(text_);
    const int length = textWidth(text), height = textHeight(text);
    const bool vertical = text_.direction == bgi::VERT_DIR;
    // Justification works on the text's extent across and along the screen.
    const int extentX = vertical ? height : length, extentY = vertical ? length : height;
    // From here on coordinates are absolute. LEFT_TEXT and TOP_TEXT need no shift, as left and top
    // already name that corner.
    int left = x + viewport_.left, top = y + viewport_.top;
    if (text_.horiz == bgi::CENTER_TEXT) left -= extentX / 2;
    if (text_.horiz == bgi::RIGHT_TEXT) left -= extentX;
    if (text_.vert == bgi::CENTER_TEXT) top -= extentY / 2;
    if (text_.vert == bgi::BOTTOM_TEXT) top -= extentY;
    // Vertical text reads upwards, each glyph turned a quarter to the left.
    auto place = [&](int along, int across, int& px, int& py) {
        // Font units become pixels here: at scale 8, 3 units give 6 pixels.
        along = along * scale / 4;
        across = across * scale / 4;
        px = vertical ? left + across : left + along;
        py = vertical ? top + length - along : top + across;
    };

    const Rect clip = clipRect();
    // Set once for the whole string; plotPixel changes only the Bit Mask and relies on these two
    // registers.
    writeGraphicsRegister(kSetReset, uint8_t(colour_ & 0x0F));
    writeGraphicsRegister(kEnableSetReset, 0x0F);
    forEachSmallFontStroke(
        text,
        [&](int x0, int y0, int x1, int y1, bool joint) {
            int fromX, fromY, toX, toY;
            place(x0, y0, fromX, fromY);
            place(x1, y1, toX, toY);
            // The joints of a stroke are drawn once.
            strokeLine(fromX, fromY, toX, toY, joint, clip);
        },
        [&](int x0, int y0) {
            int px, py;
            place(x0, y0, px, py);
            plotPixel(px, py, clip);
        });
    writeGraphicsRegister(kBitMask, 0xFF);
    writeGraphicsRegister(kEnableSetReset, 0x00);
}

// Bresenham's line in all directions, with dy held negative. From (0,0) to (3,1) error starts at 2
// and the pixels are (0,0), (1,0), (2,1), (3,1). Clipping is left to plotPixel, so a line partly
// outside keeps its slope.
void GraphicsLibrary::strokeLine(int x0, int y0, int x1, int y1, bool skipFirst, const Rect& clip) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int stepX = x0 < x1 ? 1 : -1, stepY = y0 < y1 ? 1 : -1;
    int error = dx + dy;
    for (bool first = true;; first = false) {
        if (!(first && skipFirst)) plotPixel(x0, y0, clip);
        if (x0 == x1 && y0 == y1) return;
        // Taken once for both tests, so that x and y can step together on a diagonal.
        const int twice = 2 * error;
        if (twice >= dy) error += dy, x0 += stepX;
        if (twice <= dx) error += dx, y0 += stepY;
    }
}

// One pixel in the Set/Reset colour: Bit Mask for its bit, latches loaded.
void GraphicsLibrary::plotPixel(int x, int y, const Rect& clip) {
    if (x < clip.left || x > clip.right || y < clip.top || y > clip.bottom) return;
    const uint16_t offset = uint16_t(y * Vga::kBytesPerLine + (x >> 3));
    // Pixel 10 is bit 0x80 >> 2 = 0x20 of byte 1.
    writeGraphicsRegister(kBitMask, uint8_t(0x80 >> (x & 7)));
    dos::peekb(activeSegment(), offset);
    dos::pokeb(activeSegment(), offset, 0xFF);
}

void GraphicsLibrary::setAllPalette(const bgi::palettetype* palette) {
    if (!requireOpen() || !palette) return;
    const int entries = std::min<int>(palette->size, bgi::MAXCOLORS + 1);
    // This read resets the port's flip-flop; index and value then alternate on the same port. A
    // skipped entry writes neither, so the pairs stay in step.
    dos::inportb(kInputStatus1);  // the attribute port expects an index
    for (int i = 0; i < entries; ++i) {
        if (palette->colors[i] == -1) continue;  // -1 keeps the entry
        dos::outportb(kAttribute, uint8_t(i));
        dos::outportb(kAttribute, uint8_t(palette->colors[i] & 0x3F));
    }
    // The index writes above cleared the bit that connects the palette to the display; without
    // this the screen would stay blank.
    dos::outportb(kAttribute, attribute_index::kPaletteToDisplay);
}

void GraphicsLibrary::getPalette(bgi::palettetype* palette) {
    if (!requireOpen() || !palette) return;
    palette->size = bgi::MAXCOLORS + 1;
    for (int i = 0; i <= bgi::MAXCOLORS; ++i) {
        // Reading a value doesn't turn the flip-flop back, so it is reset for each entry.
        // Otherwise the next index would be stored as palette data.
        dos::inportb(kInputStatus1);
        dos::outportb(kAttribute, uint8_t(i));
        palette->colors[i] = int8_t(dos::inportb(kAttributeRead) & 0x3F);
    }
    dos::inportb(kInputStatus1);
    dos::outportb(kAttribute, attribute_index::kPaletteToDisplay);
}

void GraphicsLibrary::setRgbPalette(int colourNumber, int red, int green, int blue) {
    if (!requireOpen()) return;
    // The DAC takes red, green and blue in this order after the index. Components have six bits:
    // 63 is full, and 64 wraps to 0.
    dos::outportb(kDacWriteIndex, uint8_t(colourNumber));
    dos::outportb(kDacData, uint8_t(red & 0x3F));
    dos::outportb(kDacData, uint8_t(green & 0x3F));
    dos::outportb(kDacData, uint8_t(blue & 0x3F));
}

int GraphicsLibrary::registerDriver(const void* driver) {
    // Compares the address, not the contents. A mismatch both returns the error and stores it for
    // graphresult.
    if (driver == bgi::EGAVGA_driver) return bgi::VGA;
    result_ = bgi::grInvalidDriver;
    return bgi::grInvalidDriver;
}

int GraphicsLibrary::registerFont(const void* font) {
    if (font == bgi::small_font) return bgi::SMALL_FONT;
    result_ = bgi::grInvalidFont;
    return bgi::grInvalidFont;
}

}  // namespace pc
