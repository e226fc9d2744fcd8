// The frame rate shown over the picture (--fps): the pictures put on the
// screen each second, and the program's page flips where they differ, in
// a small box at the picture's top-left corner. Drawn by the window host
// into what it sends to the screen, never into the program's pages.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "hosts/sdl/picture_scaler.h"

namespace hosts {

class FpsOverlay {
  public:
    using Clock = std::chrono::steady_clock;

    // The box's colours, none of the program's palette.
    static constexpr uint32_t kText = 0xFFC83C;
    static constexpr uint32_t kBox = 0x1C1C30;

    // A new picture went to the screen; the program flipped a page.
    void frameShown(Clock::time_point now);
    void programFrame(Clock::time_point now);
    // Whether the text changed since it was last drawn: the box is to be
    // drawn and sent again.
    bool textChanged() const { return drawnText_ != text_; }
    const std::string& text() const { return text_; }

    // The box for a picture at picture in the window, clipped to it; empty
    // until the first second has been counted.
    PictureRect box(const PictureRect& picture) const;
    // Draws the box into 32-bit 0xRRGGBB window pixels (pitch in pixels).
    void drawInto(uint32_t* pixels, int pitch, const PictureRect& picture);
    // The whole box, unclipped: boxWidth() x boxHeight() pixels, 0xFFRRGGBB.
    const std::vector<uint32_t>& boxPixels(const PictureRect& picture);
    int boxWidth() const { return width_; }
    int boxHeight() const { return height_; }

  private:
    void count(Clock::time_point now);
    void render(int scale);

    Clock::time_point since_{};
    bool counting_ = false;
    int shown_ = 0, flipped_ = 0;
    std::string text_, drawnText_;
    // The box at one scale, as last rendered.
    int scale_ = 0;
    int width_ = 0, height_ = 0;
    std::vector<uint32_t> pixels_;
};

}  // namespace hosts
