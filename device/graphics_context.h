// The program's single owner of the graphics device: opens a mode of the
// graphics library, keeps a table of ten viewports, swaps the two video pages
// of the 640 x 350 mode, publishes drawWindow, markerWindow, drawTarget and
// the aspect factors for the direct drawing routines, and draws text over a
// cleared box.
#pragma once

#include <array>
#include <cstdint>

#include "device/draw_records.h"

namespace device {

// One entry of the viewport table: absolute screen pixels, edges included.
using ViewportEntry = WindowBounds;

class GraphicsContext {
  public:
    static constexpr int16_t kViewportCount = 10;
    static constexpr int kTextCapacity = 140;  // formatted text with its terminating zero

    // Pages of a mode, judged by the start of its name: two for "640 x 350".
    static int16_t pageCountOfMode(const char* modeName);

    // Opens (or reopens) a mode; a failure goes to failStart(2).
    void open(int16_t driver, int16_t mode);
    void close();

    void enablePaging();
    void resetPages();
    void toggleActivePage();
    void toggleVisualPage();
    // Drawing that must survive the page swapping: toggle, draw, toggle
    // back, draw. The page being drawn on stays the same.
    template <typename Draw>
    void onBothPages(Draw draw) {
        toggleActivePage();
        draw();
        toggleActivePage();
        draw();
    }

    void defineViewport(int16_t index, int16_t left, int16_t top, int16_t right, int16_t bottom);
    void selectViewport(int16_t index);
    // The current viewport cleared on both pages, the hidden one first.
    void clearViewport();
    // A solid bar over the entry's bounds, taken relative to the current viewport.
    void fillViewport(int16_t index, int16_t colour);

    // Formatted text at viewport-relative (x, y) over a box of textBackground.
    void printAt(int16_t x, int16_t y, int16_t colour, const char* format, ...)
        __attribute__((format(printf, 5, 6)));
    // The box a text of `chars` characters would cover at (x, y).
    void clearTextBox(int16_t x, int16_t y, int16_t chars);

    int16_t isOpen() const { return isOpen_; }
    int16_t driver() const { return driver_; }
    int16_t mode() const { return mode_; }
    int16_t pageCount() const { return pageCount_; }
    int16_t pagingEnabled() const { return pagingEnabled_; }
    const ViewportEntry& viewport(int16_t index) const { return viewports_[index]; }
    int16_t currentIndex() const { return currentIndex_; }
    const ViewportEntry& currentBounds() const { return current_; }
    int16_t activePage() const { return activePage_; }
    int16_t visualPage() const { return visualPage_; }
    int16_t textBackground() const { return textBackground_; }

  private:
    static bool validIndex(int16_t index) { return index >= 0 && index < kViewportCount; }
    void applyActivePage();
    void applyVisualPage();
    static void publishWindow(const ViewportEntry& bounds);

    int16_t isOpen_ = 0;
    int16_t driver_ = 0;
    int16_t mode_ = 0;
    int16_t pageCount_ = 0;  // none until a mode is open
    int16_t pagingEnabled_ = 0;
    std::array<ViewportEntry, kViewportCount> viewports_{};
    int16_t currentIndex_ = 0;
    ViewportEntry current_{};
    int16_t activePage_ = 0;
    int16_t visualPage_ = 0;
    int16_t textBackground_ = 0;
};

}  // namespace device
