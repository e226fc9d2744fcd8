#include "hosts/sdl/fps_overlay.h"

#include <algorithm>
#include <cstdlib>

#include "pc/small_font.h"

namespace hosts {

namespace {

constexpr auto kPeriod = std::chrono::seconds(1);
constexpr int kMargin = 2;  // font pixels around the text

// Window pixels per font pixel: one for each 480 lines of the picture, so
// that the text keeps its size against the picture.
int scaleFor(const PictureRect& picture) {
    return std::max(1, (picture.height + 240) / 480);
}

}  // namespace

void FpsOverlay::count(Clock::time_point now) {
    if (!counting_) {
        counting_ = true;
        since_ = now;
        shown_ = flipped_ = 0;
        return;
    }
    const auto elapsed = now - since_;
    if (elapsed < kPeriod) return;
    const double seconds = std::chrono::duration<double>(elapsed).count();
    const int shownRate = int(shown_ / seconds + 0.5), flippedRate = int(flipped_ / seconds + 0.5);
    text_ = std::to_string(shownRate) + " fps";
    // A program that does not flip (the title screen) has no rate of its own;
    // a frame more or less in a second is where the counts were cut.
    if (flipped_ > 0 && std::abs(flippedRate - shownRate) > 1)
        text_ += ", program " + std::to_string(flippedRate);
    since_ = now;
    shown_ = flipped_ = 0;
}

void FpsOverlay::frameShown(Clock::time_point now) {
    count(now);
    ++shown_;
}

void FpsOverlay::programFrame(Clock::time_point now) {
    count(now);
    ++flipped_;
}

PictureRect FpsOverlay::box(const PictureRect& picture) const {
    if (text_.empty()) return {picture.x, picture.y, 0, 0};
    const int scale = scaleFor(picture);
    const int width = (pc::smallFontWidth(text_) + 2 * kMargin) * scale;
    const int height = (pc::kSmallFontHeight + 2 * kMargin) * scale;
    return {picture.x, picture.y, std::min(width, picture.width), std::min(height, picture.height)};
}

// The text in 1-pixel strokes of the font, each font pixel a square of
// scale window pixels.
void FpsOverlay::render(int scale) {
    scale_ = scale;
    drawnText_ = text_;
    width_ = (pc::smallFontWidth(text_) + 2 * kMargin) * scale;
    height_ = (pc::kSmallFontHeight + 2 * kMargin) * scale;
    pixels_.assign(size_t(width_) * size_t(height_), 0xFF000000u | kBox);
    const int textWidthPixels = width_ / scale - 2 * kMargin;
    auto plot = [&](int x, int y) {
        if (x < 0 || x >= textWidthPixels || y < 0 || y >= pc::kSmallFontHeight) return;
        for (int dy = 0; dy < scale; ++dy)
            for (int dx = 0; dx < scale; ++dx)
                pixels_[size_t((kMargin + y) * scale + dy) * size_t(width_) +
                        size_t((kMargin + x) * scale + dx)] = 0xFF000000u | kText;
    };
    auto line = [&](int x0, int y0, int x1, int y1) {
        const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
        const int stepX = x0 < x1 ? 1 : -1, stepY = y0 < y1 ? 1 : -1;
        for (int error = dx + dy;;) {
            plot(x0, y0);
            if (x0 == x1 && y0 == y1) return;
            const int twice = 2 * error;
            if (twice >= dy) error += dy, x0 += stepX;
            if (twice <= dx) error += dx, y0 += stepY;
        }
    };
    pc::forEachSmallFontStroke(
        text_, [&](int x0, int y0, int x1, int y1, bool) { line(x0, y0, x1, y1); }, plot);
}

const std::vector<uint32_t>& FpsOverlay::boxPixels(const PictureRect& picture) {
    const int scale = scaleFor(picture);
    if (textChanged() || scale != scale_) render(scale);
    return pixels_;
}

void FpsOverlay::drawInto(uint32_t* pixels, int pitch, const PictureRect& picture) {
    const PictureRect area = box(picture);
    if (area.width == 0 || area.height == 0) return;
    const std::vector<uint32_t>& source = boxPixels(picture);
    for (int y = 0; y < area.height; ++y)
        std::copy_n(source.begin() + ptrdiff_t(y) * width_, area.width,
                    pixels + size_t(area.y + y) * size_t(pitch) + size_t(area.x));
}

}  // namespace hosts
