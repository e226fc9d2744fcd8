/*
 * Draws the same card on both pages of the two-page mode, then flips the pages until a quit key or
 * a quit request from the host. The mode and the paging have to be set up before any drawing, and
 * the active page is toggled before each card because the card prints that page's number. The
 * graphics context stays in the program-wide pointer when the loop ends.
 */
#include "app/test_card.h"

#include <cstdio>
#include <new>

#include "app/exit_program.h"
#include "app/program.h"
#include "device/graphics_context.h"
#include "pc/graphics.h"
#include "pc/machine.h"
#include "pc/runtime.h"

namespace app {

namespace {

constexpr int16_t kSwatchWidth = 64, kSwatchHeight = 80, kPitch = 76;
// (640 - 532 - 64) / 2 = 22, which gives the eight swatches equal margins: the last one covers x
// 554 to 617.
constexpr int16_t kLeft = (640 - 7 * kPitch - kSwatchWidth) / 2;
constexpr int16_t kRowTop[2] = {56, 186};
constexpr int16_t kWhite = 15;
constexpr int16_t kWholeScreen = 1;

// The card on the active page, which it names.
void drawCard(device::GraphicsContext& graphics) {
    graphics.printAt(kLeft, 14, kWhite, "Yulemere for Linux: test card");
    graphics.printAt(640 - kLeft - 60, 14, kWhite, "page %d", graphics.activePage());
    for (int16_t colour = 0; colour < 16; ++colour) {
        // Colour 10 falls in column 2 of the second row: left is 22 + 152 = 174, top is 186.
        int16_t left = int16_t(kLeft + (colour % 8) * kPitch), top = kRowTop[colour / 8];
        bgi::setfillstyle(bgi::SOLID_FILL, kWhite);  // a frame, so that black shows too
        // Two pixels larger on each side; bar also fills its far corner, hence + 1 here and - 1
        // for the swatch.
        bgi::bar(left - 2, top - 2, left + kSwatchWidth + 1, top + kSwatchHeight + 1);
        bgi::setfillstyle(bgi::SOLID_FILL, colour);
        bgi::bar(left, top, left + kSwatchWidth - 1, top + kSwatchHeight - 1);
        char number[4];
        std::snprintf(number, sizeof number, "%d", colour);
        int16_t x = int16_t(left + (kSwatchWidth - bgi::textwidth(number)) / 2);
        graphics.printAt(x, int16_t(top + kSwatchHeight + 8), kWhite, "%s", number);
    }
    graphics.printAt(kLeft, 318, kWhite, "ESC or Q ends the run");
}

// True when ESC or Q was pressed; every waiting key is taken.
bool quitKeyWaiting() {
    bool quit = false;
    while (dos::kbhit()) {
        int c = dos::getch();
        // An extended key arrives as 0 and then its scan code; left unread, the 81 of Page Down
        // would pass for Q.
        if (c == 0) {
            dos::getch();  // the scan code of a key without a character
            continue;
        }
        quit = quit || c == 27 || c == 'q' || c == 'Q';
    }
    return quit;
}

}  // namespace

void showTestCard() {
    bgi::registerbgidriver(bgi::EGAVGA_driver);
    bgi::registerbgifont(bgi::small_font);
    program.graphics = new (std::nothrow) device::GraphicsContext;
    if (!program.graphics) exitProgram(kOutOfMemory);
    device::GraphicsContext& graphics = *program.graphics;
    graphics.open(bgi::VGA, bgi::VGAMED);
    graphics.defineViewport(kWholeScreen, 0, 0, int16_t(bgi::getmaxx()), int16_t(bgi::getmaxy()));
    graphics.enablePaging();
    graphics.resetPages();
    graphics.selectViewport(kWholeScreen);
    graphics.clearViewport();
    bgi::settextstyle(bgi::SMALL_FONT, bgi::HORIZ_DIR, 4);
    graphics.toggleActivePage();
    drawCard(graphics);
    graphics.toggleActivePage();
    drawCard(graphics);
    while (!quitKeyWaiting() && !pc::machine().host.quitRequested()) {
        graphics.toggleActivePage();
        graphics.toggleVisualPage();
    }
}

}  // namespace app
