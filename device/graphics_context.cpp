/*
 * Opens the graphics mode and keeps the library's viewport and pages in step with the records used
 * by direct drawing. Selecting a viewport or changing the active page updates both sides, so the
 * two ways of drawing share one window and one page. open has to come first, since it finds the
 * page count on which enablePaging and both toggles depend. Viewports are defined in a table and
 * take effect when selected.
 */
#include "device/graphics_context.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "device/start_failure.h"
#include "device/wrapping.h"
#include "pc/graphics.h"

namespace device {

namespace {
constexpr char kTwoPageModeName[] = "640 x 350";
constexpr size_t kTwoPageModeNameLength = sizeof kTwoPageModeName - 1;
constexpr int kClippingOn = 1;
}  // namespace

// Only the first nine characters count, so any text after "640 x 350" is ignored; other modes get
// one page.
int16_t GraphicsContext::pageCountOfMode(const char* modeName) {
    return std::strncmp(modeName, kTwoPageModeName, kTwoPageModeNameLength) == 0 ? 2 : 1;
}

void GraphicsContext::open(int16_t driver, int16_t mode) {
    driver_ = driver;
    mode_ = mode;
    int requestedDriver = driver;
    int requestedMode = mode;
    bgi::initgraph(&requestedDriver, &requestedMode, "");
    // initgraph reports the driver and mode through its pointers, so the members are taken again
    // from there.
    driver_ = wrap16(requestedDriver);
    mode_ = wrap16(requestedMode);
    if (bgi::graphresult() != bgi::grOk) {
        failStart(start_failure::kGraphicsMode);
        return;
    }

    const char* libraryName = bgi::getmodename(bgi::getgraphmode());
    char modeName[80];
    // The copy is cut at 79 characters and gives strncmp a valid string even when the library
    // returns null.
    std::snprintf(modeName, sizeof modeName, "%s", libraryName != nullptr ? libraryName : "");
    pageCount_ = pageCountOfMode(modeName);
    // Paging is only ever switched off here; switching it on is left to enablePaging.
    if (pageCount_ == 1) pagingEnabled_ = 0;

    int xAspect = 0, yAspect = 0;
    bgi::getaspectratio(&xAspect, &yAspect);
    aspectFactors = {wrap16(xAspect), wrap16(yAspect)};

    const int16_t maxX = wrap16(bgi::getmaxx());
    const int16_t maxY = wrap16(bgi::getmaxy());
    // The whole screen becomes the window, without touching the viewport table or the current
    // index.
    publishWindow({0, 0, maxX, maxY});
    bgi::setviewport(0, 0, maxX, maxY, kClippingOn);
    resetPages();
    isOpen_ = 1;
}

void GraphicsContext::close() {
    bgi::closegraph();
}

// Has no effect in a one-page mode, or before open has found two pages.
void GraphicsContext::enablePaging() {
    if (pageCount_ > 1) pagingEnabled_ = 1;
}

void GraphicsContext::resetPages() {
    activePage_ = 0;
    visualPage_ = 0;
    applyActivePage();
    applyVisualPage();
}

// 1 - page swaps 0 and 1. After resetPages both pages are 0, so one toggle of either separates the
// drawn page from the shown one; toggling both per frame then keeps them apart.
void GraphicsContext::toggleActivePage() {
    if (pagingEnabled_ == 0) return;
    activePage_ = wrap16(1 - activePage_);
    applyActivePage();
}

void GraphicsContext::toggleVisualPage() {
    if (pagingEnabled_ == 0) return;
    visualPage_ = wrap16(1 - visualPage_);
    applyVisualPage();
}

// Segment 0xA800 lies 0x800 * 16 = 32768 bytes above 0xA000, room enough for a 640 x 350 page of
// 28000 bytes per plane.
void GraphicsContext::applyActivePage() {
    // Direct drawing and library drawing go to the same page.
    drawTarget = {activePage_ == 1 ? uint16_t(0xA800) : uint16_t(0xA000), 0};
    bgi::setactivepage(activePage_);
}

void GraphicsContext::applyVisualPage() {
    bgi::setvisualpage(visualPage_);
}

// A viewport of 0, 0, 639, 349 gives a markerWindow of 1, 1, 638, 348.
void GraphicsContext::publishWindow(const ViewportEntry& b) {
    drawWindow = b;
    markerWindow = {wrapAdd16(b.left, 1), wrapAdd16(b.top, 1), wrapSub16(b.right, 1),
                    wrapSub16(b.bottom, 1)};
}

// Only stores the entry; a viewport already selected keeps its old bounds until it is selected
// again. A bad index is ignored.
void GraphicsContext::defineViewport(int16_t index, int16_t left, int16_t top, int16_t right,
                                     int16_t bottom) {
    if (!validIndex(index)) return;
    viewports_[index] = {left, top, right, bottom};
}

void GraphicsContext::selectViewport(int16_t index) {
    if (!validIndex(index)) return;
    current_ = viewports_[index];
    bgi::setviewport(current_.left, current_.top, current_.right, current_.bottom, kClippingOn);
    publishWindow(current_);
    currentIndex_ = index;
}

void GraphicsContext::clearViewport() {
    if (pagingEnabled_ != 0)
        onBothPages(bgi::clearviewport);
    else
        bgi::clearviewport();
}

// bar takes coordinates relative to the selected viewport and is clipped to it. The fill style
// stays changed afterwards.
void GraphicsContext::fillViewport(int16_t index, int16_t colour) {
    if (!validIndex(index)) return;
    const ViewportEntry& entry = viewports_[index];
    bgi::setfillstyle(bgi::SOLID_FILL, colour);
    bgi::bar(entry.left, entry.top, entry.right, entry.bottom);
}

// Sizes the box as chars times the width of "_", which suits a fixed-width font, then shifts it as
// the library's justification shifts the text. With 8 x 8 characters, five of them left-aligned at
// x 10 clear columns 9 to 49.
void GraphicsContext::clearTextBox(int16_t x, int16_t y, int16_t chars) {
    const int16_t textWidth = wrap16(int32_t(chars) * bgi::textwidth("_"));
    const int16_t textHeight = wrap16(bgi::textheight("Hy"));
    bgi::textsettingstype settings{};
    bgi::gettextsettings(&settings);
    int16_t w, h;
    if (settings.direction == bgi::HORIZ_DIR) {
        w = textWidth;
        h = textHeight;
        x = wrapSub16(x, 1);
    } else {
        w = textHeight;
        h = textWidth;
        y = wrapAdd16(y, 1);
    }
    if (settings.horiz == bgi::CENTER_TEXT)
        x = wrapSub16(x, wrap16(w / 2));
    else if (settings.horiz == bgi::RIGHT_TEXT)
        x = wrapSub16(x, w);
    if (settings.vert == bgi::BOTTOM_TEXT)
        y = wrapSub16(y, h);
    else if (settings.vert == bgi::CENTER_TEXT)
        y = wrapSub16(y, wrap16(h / 2));
    // The box is cut at the viewport's left and top edges.
    if (x < 0) {
        // x is negative here, so adding it shortens the box. Five 8-pixel characters centred at x
        // 10 start at 9 - 20 = -11, leaving width 29 from column 0.
        w = wrapAdd16(w, x);
        x = 0;
    }
    if (y < 0) {
        h = wrapAdd16(h, y);
        y = 0;
    }
    bgi::setfillstyle(bgi::SOLID_FILL, textBackground_);
    bgi::bar(x, y, wrapAdd16(x, w), wrapAdd16(y, h));
}

// The text is cut to fit kTextCapacity, its terminator included. The box is cleared before the
// text is drawn, or it would wipe it out.
void GraphicsContext::printAt(int16_t x, int16_t y, int16_t colour, const char* format, ...) {
    char text[kTextCapacity];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // The length is that of the new text as kept, so a longer text printed there before is not
    // wholly covered.
    clearTextBox(x, y, wrap16(int32_t(std::strlen(text))));
    bgi::setcolor(colour);
    bgi::outtextxy(x, y, text);
}

}  // namespace device
