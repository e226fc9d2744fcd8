/*
 * Calls the bgi drawing library and judges it by the pixels, registers and palette that end up in
 * the emulated VGA. Most tests open a mode, set some drawing state, draw, and then scan a whole
 * page with expectRect or litBox, so stray pixels count as failures too. Drawing state such as
 * viewport, fill, colour and active page lasts from call to call, which is why the order of calls
 * matters. Errors are collected through graphresult, and reading it clears the code. Later groups
 * check the text against the space the program's screens leave for it, and the palette through to
 * the colours shown.
 */
#include "pc/graphics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/bare_host.h"
#include "pc/dos.h"
#include "pc/machine.h"
#include "pc/small_font.h"
#include "support/test_machine.h"

namespace {

// Offset of page 1 in video memory. Seen from the CPU this is segment A800h, since 8000h bytes are
// 800h paragraphs past A000h.
constexpr uint16_t kPage1 = 0x8000;

// Every character the font draws, the blank excepted.
std::string fontCharacters() {
    std::string all;
    for (char c = '!'; c <= pc::kSmallFontLast; ++c) all += c;
    // The square has a code of its own that the loop does not reach, so it is added by hand.
    return all + char(pc::kSmallFontSquare);
}

class GraphicsTest : public ::testing::Test, protected test_support::TestMachine<> {
  protected:
    void open(int mode = bgi::VGAMED) {
        // initgraph takes driver and mode by pointer and may write to them, as it does with the
        // driver on failure, so it gets local copies.
        int driver = bgi::VGA;
        bgi::initgraph(&driver, &mode, "");
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(bgi::graphresult(), bgi::grOk);
    }
    uint8_t pixel(int x, int y, uint16_t page = 0) const { return machine.vga.pixel(page, x, y); }
    // The bounding box of the pixels that are not colour 0, or an empty box.
    struct Box {
        // The start values lie outside the screen on the far side, so the first lit pixel replaces
        // all four. An untouched right of -1 marks the box as empty.
        int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
        bool empty() const { return right < 0; }
    };
    Box litBox(uint16_t page = 0) const {
        Box box;
        for (int y = 0; y < machine.vga.height(); ++y)
            for (int x = 0; x < pc::Vga::kWidth; ++x)
                if (pixel(x, y, page)) {
                    box.left = std::min(box.left, x);
                    box.right = std::max(box.right, x);
                    box.top = std::min(box.top, y);
                    box.bottom = std::max(box.bottom, y);
                }
        return box;
    }
    // Every pixel of the page is `inside` within the rectangle and `outside` elsewhere.
    void expectRect(int left, int top, int right, int bottom, uint8_t inside, uint8_t outside,
                    uint16_t page = 0) const {
        int wrong = 0;
        for (int y = 0; y < machine.vga.height(); ++y)
            for (int x = 0; x < pc::Vga::kWidth; ++x) {
                bool in = x >= left && x <= right && y >= top && y <= bottom;
                // The counter rises only on a mismatch, because && stops before it otherwise. The
                // first five wrong pixels are printed and the rest just counted, so a badly wrong
                // page does not flood the log.
                if (pixel(x, y, page) != (in ? inside : outside) && wrong++ < 5)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") is "
                                  << int(pixel(x, y, page));
            }
        EXPECT_EQ(wrong, 0);
    }
    // Restores the registers the library takes for granted.
    static void resetGraphicsController() {
        // Each word carries the register index in its low byte and the value in its high byte. In
        // order: write mode 0, plain replace, all eight bits of the mask, no set/reset planes, and
        // lastly in the sequencer all four planes open for writing.
        dos::outport(0x3CE, 0x0005);
        dos::outport(0x3CE, 0x0003);
        dos::outport(0x3CE, 0xFF08);
        dos::outport(0x3CE, 0x0001);
        dos::outport(0x3C4, 0x0F02);
    }
};

// --- opening and closing ---------------------------------------------------

struct ModeCase {
    int mode;
    pc::VideoMode video;
    int maxY;
    const char* namePrefix;
    // The ratio gives the shape of a pixel: 7750 to 10000 is narrower than high, equal values are
    // square.
    int xAspect, yAspect;
};

class GraphicsModeTest : public GraphicsTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(GraphicsModeTest, OpensTheMode) {
    const ModeCase& c = GetParam();
    int driver = bgi::VGA, mode = c.mode;
    bgi::initgraph(&driver, &mode, "");
    EXPECT_EQ(bgi::graphresult(), bgi::grOk);
    EXPECT_EQ(machine.vga.mode(), c.video);
    EXPECT_EQ(bgi::getgraphmode(), c.mode);
    // rfind with position 0 can match only at the start, so a result of 0 means "begins with".
    EXPECT_EQ(std::string(bgi::getmodename(bgi::getgraphmode())).rfind(c.namePrefix, 0), 0u);
    EXPECT_EQ(bgi::getmaxx(), 639);
    EXPECT_EQ(bgi::getmaxy(), c.maxY);
    int xasp = 0, yasp = 0;
    bgi::getaspectratio(&xasp, &yasp);
    EXPECT_EQ(xasp, c.xAspect);
    EXPECT_EQ(yasp, c.yAspect);
}

INSTANTIATE_TEST_SUITE_P(Modes, GraphicsModeTest,
                         ::testing::Values(ModeCase{bgi::VGAMED, pc::VideoMode::Ega640x350, 349,
                                                    "640 x 350", 7750, 10000},
                                           ModeCase{bgi::VGAHI, pc::VideoMode::Vga640x480, 479,
                                                    "640 x 480", 10000, 10000}));

TEST_F(GraphicsTest, InitgraphFailsWithoutADisplay) {
    host.displayAvailable = false;
    int driver = bgi::VGA, mode = bgi::VGAMED;
    bgi::initgraph(&driver, &mode, "");
    EXPECT_EQ(bgi::graphresult(), bgi::grNotDetected);
    EXPECT_EQ(bgi::graphresult(), bgi::grOk);  // reading the result resets it
    // The failure code is also written over the driver number. Nothing was opened, so the bar that
    // follows reports grNoInitGraph.
    EXPECT_EQ(driver, bgi::grNotDetected);
    EXPECT_FALSE(machine.vga.graphics());
    bgi::bar(0, 0, 10, 10);
    EXPECT_EQ(bgi::graphresult(), bgi::grNoInitGraph);
}

TEST_F(GraphicsTest, InitgraphRejectsWhatItCannotOpen) {
    struct Case {
        int driver, mode, result;
    };
    for (const Case& c : std::vector<Case>{{bgi::VGA, bgi::VGALO, bgi::grInvalidMode},
                                           {bgi::VGA, 7, bgi::grInvalidMode},
                                           {3, bgi::VGAMED, bgi::grInvalidDriver}}) {
        int driver = c.driver, mode = c.mode;
        bgi::initgraph(&driver, &mode, "");
        EXPECT_EQ(bgi::graphresult(), c.result) << c.driver << " " << c.mode;
        EXPECT_FALSE(machine.vga.graphics());
    }
}

TEST_F(GraphicsTest, InitgraphAgainWhileOpenResetsTheLibrary) {
    open(bgi::VGAMED);
    // Each of these settings would show if it survived: the bar below would land on page 1, shrink
    // to the 10 to 20 square or come out in colour 3.
    bgi::setactivepage(1);
    bgi::setviewport(10, 10, 20, 20, 1);
    bgi::setfillstyle(bgi::SOLID_FILL, 3);
    open(bgi::VGAHI);
    EXPECT_EQ(bgi::getmaxy(), 479);
    open(bgi::VGAMED);
    EXPECT_EQ(machine.vga.startAddress(), 0);
    bgi::bar(0, 0, 639, 349);  // default fill: solid, colour 15, full screen, page 0
    expectRect(0, 0, 639, 349, 15, 0);
}

TEST_F(GraphicsTest, ClosegraphReturnsToTextModeOnce) {
    open();
    bgi::closegraph();
    EXPECT_FALSE(machine.vga.graphics());
    bgi::closegraph();  // a second call does nothing
    EXPECT_FALSE(machine.vga.graphics());
    EXPECT_EQ(bgi::graphresult(), bgi::grOk);
    open();  // and the library opens again
    EXPECT_TRUE(machine.vga.graphics());
}

TEST_F(GraphicsTest, RegisteringTheBuiltInsSucceeds) {
    EXPECT_GE(bgi::registerbgidriver(bgi::EGAVGA_driver), 0);
    EXPECT_GE(bgi::registerbgifont(bgi::small_font), 0);
    EXPECT_EQ(bgi::graphresult(), bgi::grOk);
    // A driver that is not the built-in one is refused with a negative result.
    static const char other[] = "other";
    EXPECT_LT(bgi::registerbgidriver(other), 0);
}

// --- bars, viewports and pages -----------------------------------------------

struct BarCase {
    // Also becomes part of the test's name, where GoogleTest accepts only letters, digits and
    // underscores.
    const char* name;
    int vpLeft, vpTop, vpRight, vpBottom;
    int left, top, right, bottom;                          // relative to the viewport
    int expectLeft, expectTop, expectRight, expectBottom;  // absolute; left > right: nothing
};

class GraphicsBarTest : public GraphicsTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(GraphicsBarTest, FillsTheClippedRectangleAndKeepsItsNeighbours) {
    const BarCase& c = GetParam();
    open();
    bgi::setfillstyle(bgi::SOLID_FILL, 9);
    // Colour 9 is 1001 in binary and 6 is 0110, so the second bar has to change all four planes.
    // Any plane that it misses, or spills into a neighbour, gives a third colour.
    bgi::bar(0, 0, 639, 349);
    bgi::setviewport(c.vpLeft, c.vpTop, c.vpRight, c.vpBottom, 1);
    bgi::setfillstyle(bgi::SOLID_FILL, 6);
    bgi::bar(c.left, c.top, c.right, c.bottom);
    expectRect(c.expectLeft, c.expectTop, c.expectRight, c.expectBottom, 6, 9);
    EXPECT_EQ(machine.vga.graphicsRegister(0x01), 0x00);  // registers left at their defaults
    EXPECT_EQ(machine.vga.graphicsRegister(0x08), 0xFF);
}

// Eight pixels share a byte, so 8 to 23 covers whole bytes, 3 to 44 has part bytes at both ends
// and 10 to 13 stays within one. With the viewport at (100, 50), a bar from (150, 100) starts at
// (250, 150) and is cut at (300, 200). The Outside bar starts at 100 + 201 = 301, past the right
// edge, so its expected rectangle has left greater than right and matches no pixel.
INSTANTIATE_TEST_SUITE_P(
    Bars, GraphicsBarTest,
    ::testing::Values(
        BarCase{"ByteAligned", 0, 0, 639, 349, 8, 5, 23, 9, 8, 5, 23, 9},
        BarCase{"RaggedEdges", 0, 0, 639, 349, 3, 1, 44, 2, 3, 1, 44, 2},
        BarCase{"WithinOneByte", 0, 0, 639, 349, 10, 7, 13, 7, 10, 7, 13, 7},
        BarCase{"OnePixel", 0, 0, 639, 349, 639, 349, 639, 349, 639, 349, 639, 349},
        BarCase{"CornersSwapped", 0, 0, 639, 349, 44, 20, 3, 10, 3, 10, 44, 20},
        BarCase{"OffsetByViewport", 100, 50, 300, 200, 0, 0, 9, 9, 100, 50, 109, 59},
        BarCase{"ClippedTopLeft", 100, 50, 300, 200, -10, -10, 5, 5, 100, 50, 105, 55},
        BarCase{"ClippedBottomRight", 100, 50, 300, 200, 150, 100, 400, 400, 250, 150, 300, 200},
        BarCase{"Outside", 100, 50, 300, 200, 201, 0, 300, 10, 1, 0, 0, 0},
        BarCase{"UpperBand", 0, 0, 639, 230, 0, 0, 639, 349, 0, 0, 639, 230}),
    [](const ::testing::TestParamInfo<BarCase>& testCase) {
        return std::string(testCase.param.name);
    });

TEST_F(GraphicsTest, BarTakesTheGraphicsControllerAsItFindsIt) {
    open();
    bgi::setfillstyle(bgi::SOLID_FILL, 5);
    bgi::bar(0, 0, 15, 0);
    dos::outport(0x3CE, 0x1803);  // XOR, as the line routine leaves it
    bgi::setfillstyle(bgi::SOLID_FILL, 3);
    // Pixels 1 to 14 leave out one pixel at each end of two bytes, so both are edge bytes. With
    // XOR still set, 3 over 5 gives 6; after the reset the same bar replaces the pixels with plain
    // 3.
    bgi::bar(1, 0, 14, 0);  // edge bytes are read, so the latches hold colour 5
    EXPECT_EQ(pixel(1, 0), 5 ^ 3);
    EXPECT_EQ(pixel(0, 0), 5);
    resetGraphicsController();
    bgi::bar(1, 0, 14, 0);
    EXPECT_EQ(pixel(1, 0), 3);
    EXPECT_EQ(pixel(14, 0), 3);
    EXPECT_EQ(pixel(15, 0), 5);
}

TEST_F(GraphicsTest, ClearviewportBlanksOnlyTheViewport) {
    open();
    // Filling the page with 12 first makes both errors visible: a pixel not cleared inside and one
    // cleared outside.
    bgi::setfillstyle(bgi::SOLID_FILL, 12);
    bgi::bar(0, 0, 639, 349);
    bgi::setviewport(5, 6, 300, 230, 1);
    bgi::clearviewport();
    expectRect(5, 6, 300, 230, 0, 12);
}

TEST_F(GraphicsTest, SetviewportRejectsRectanglesOffTheScreen) {
    open();
    // Columns run from 0 to 639, so 640 is one too many. The second try has its right edge left of
    // its left edge. Both leave the earlier viewport in force.
    bgi::setviewport(0, 0, 640, 349, 1);
    EXPECT_EQ(bgi::graphresult(), bgi::grError);
    bgi::setviewport(10, 10, 5, 20, 1);
    EXPECT_EQ(bgi::graphresult(), bgi::grError);
    bgi::setfillstyle(bgi::SOLID_FILL, 1);
    bgi::bar(0, 0, 639, 349);  // still the whole screen
    expectRect(0, 0, 639, 349, 1, 0);
}

TEST_F(GraphicsTest, UnclippedViewportStillKeepsToTheScreen) {
    open();
    bgi::setviewport(600, 300, 620, 320, 0);
    bgi::setfillstyle(bgi::SOLID_FILL, 2);
    // The bar reaches from (600, 300) to (700, 400). With clipping off it runs past the viewport's
    // edge at 620 and stops only at the last column and row.
    bgi::bar(0, 0, 100, 100);
    expectRect(600, 300, 639, 349, 2, 0);
}

TEST_F(GraphicsTest, ActivePageOneDrawsAtA800) {
    open();
    bgi::setactivepage(1);
    bgi::setfillstyle(bgi::SOLID_FILL, 7);
    bgi::bar(16, 10, 31, 10);
    // A row is 640 / 8 = 80 bytes and x = 16 is the third byte of it. Colour 7 has its lowest bit
    // set, so plane 0 reads back all ones.
    EXPECT_EQ(dos::peekb(0xA800, 10 * 80 + 2), 0xFF);  // plane 0 of colour 7
    EXPECT_EQ(pixel(16, 10, kPage1), 7);
    EXPECT_TRUE(litBox(0).empty());
    bgi::setactivepage(0);
    bgi::bar(0, 0, 0, 0);
    EXPECT_EQ(pixel(0, 0, 0), 7);
    EXPECT_EQ(pixel(0, 0, kPage1), 0);
}

TEST_F(GraphicsTest, VisualPageSetsTheStartAddress) {
    open();
    // Counting starts here, so flips made while opening the mode do not matter.
    host.flips = 0;
    bgi::setvisualpage(1);
    EXPECT_EQ(machine.vga.startAddress(), 0x8000);
    // One flip, to the new page.
    EXPECT_EQ(host.flips, 1u);
    bgi::setvisualpage(0);
    EXPECT_EQ(machine.vga.startAddress(), 0x0000);
    EXPECT_EQ(host.flips, 2u);
}

// A page of 640 x 480 takes 38400 bytes in each plane, so two do not fit in 64 KB. Asking for page
// 1 is an error and leaves both drawing and display on page 0.
TEST_F(GraphicsTest, OnePageModeHasNoSecondPage) {
    open(bgi::VGAHI);
    bgi::setactivepage(1);
    EXPECT_EQ(bgi::graphresult(), bgi::grError);
    bgi::setvisualpage(1);
    EXPECT_EQ(bgi::graphresult(), bgi::grError);
    EXPECT_EQ(machine.vga.startAddress(), 0);
    bgi::setfillstyle(bgi::SOLID_FILL, 4);
    bgi::bar(0, 479, 639, 479);
    expectRect(0, 479, 639, 479, 4, 0);
}

// --- text ----------------------------------------------------------------

class GraphicsTextTest : public GraphicsTest {
  protected:
    void SetUp() override {
        open();
        bgi::settextstyle(bgi::SMALL_FONT, bgi::HORIZ_DIR, 4);
    }
};

TEST_F(GraphicsTextTest, MetricsFitTheProgramsLayouts) {
    EXPECT_EQ(bgi::textwidth("Press "), 36);
    int height = bgi::textheight("Hy");
    EXPECT_GE(height, 8);
    EXPECT_LE(height, 10);
    // Key labels of the help screen end before the separator at x + 23.
    for (const char* label : {"  U", "  W", "  M", " F3", " F9", "F10", "ESC"})
        EXPECT_LE(bgi::textwidth(label), 23) << label;
    int total = 0;
    // The underscore is the yardstick: no character may be wider, since the program sizes the
    // boxes behind its texts by counting underscores.
    const int underscore = bgi::textwidth("_");
    std::string characters = fontCharacters();
    characters += ' ';
    for (char c : characters) {
        const char text[2] = {c, 0};
        EXPECT_LE(bgi::textwidth(text), underscore) << c;
        if (c >= 'a' && c <= 'z') total += bgi::textwidth(text);
    }
    // The lower-case letters must average between 5 and 7 pixels.
    EXPECT_NEAR(total / 26.0, 6.0, 1.0);
}

// Each glyph stays inside its advance and the cell, and draws something.
TEST_F(GraphicsTextTest, GlyphsStayInTheirCells) {
    bgi::setcolor(15);
    for (char c : fontCharacters()) {
        const char text[2] = {c, 0};
        bgi::clearviewport();
        bgi::outtextxy(100, 50, text);
        Box box = litBox();
        ASSERT_FALSE(box.empty()) << c;
        EXPECT_GE(box.left, 100) << c;
        // Leaves at least one blank column before the next character. The underscore alone may
        // fill its whole advance, so that a row of them joins up.
        EXPECT_LT(box.right, 100 + bgi::textwidth(text) - (c == '_' ? 0 : 1)) << c;
        EXPECT_GE(box.top, 50) << c;
        EXPECT_LT(box.bottom, 50 + bgi::textheight("Hy")) << c;
    }
}

// The box the program clears behind a text (as many underscores as the text
// has characters, from x - 1, textheight high) covers the text.
TEST_F(GraphicsTextTest, UnderscoreBoxCoversTheText) {
    const std::vector<std::string> texts = {
        "MAXIMUM Snow Flakes.", "Press F1 for Help",    "SnowFlakes: 2000", "Colors Mono/Mixed",
        "Auto-Color: OFF",      "Command Line Options", "Yulemere 2.3",     "WWWWmmmmMMMM@@%%"};
    bgi::setcolor(15);
    for (const std::string& text : texts) {
        bgi::clearviewport();
        bgi::outtextxy(40, 100, text.c_str());
        Box box = litBox();
        // The box starts at 40 - 1 = 39 and is one underscore wide for every character, so the
        // text may reach column 39 + width at most. The last text uses wide characters to press
        // hardest on that limit.
        int width = int(text.size()) * bgi::textwidth("_");
        EXPECT_GE(box.left, 39) << text;
        EXPECT_LE(box.right, 39 + width) << text;
        EXPECT_GE(box.top, 100) << text;
        EXPECT_LE(box.bottom, 100 + bgi::textheight("Hy")) << text;
    }
}

// Texts of the help screen end before the next text on their line begins
// (its box starts one pixel left of it).
TEST_F(GraphicsTextTest, HelpTextsEndBeforeTheirNeighbours) {
    struct Case {
        const char* text;
        int x, limit;
    };
    bgi::setcolor(15);
    // Each limit is where the neighbour's box begins: "Move Farther" starts at 44 and has to end
    // before 127, which leaves it 83 columns for 12 characters.
    for (const Case& c : std::vector<Case>{{"Move Farther", 44, 127},
                                           {"Look Down", 163, 241},
                                           {"See program MANUAL for others", 44, 241},
                                           {"Reduce Snow", 277, 365},
                                           {"Quit Program", 277, 365},
                                           {"Colors Mono/Mixed", 401, 511},
                                           {"Change Star Color", 401, 523},
                                           {"Auto-Color On/Off", 401, 521},
                                           {"Display Settings", 401, 526},
                                           {"Command Summary", 527, 640},
                                           {"Press ESC to end", 524, 640}}) {
        bgi::clearviewport();
        bgi::outtextxy(c.x, 100, c.text);
        EXPECT_LT(litBox().right, c.limit) << c.text;
    }
}

// The help screen draws "ESC" again over the word in "Press ESC to end",
// 36 pixels to the right, over its own box: the rest of the line stays.
TEST_F(GraphicsTextTest, RedrawnWordKeepsTheRestOfItsLine) {
    bgi::setcolor(12);
    bgi::outtextxy(524, 280, "Press ESC to end");
    // A copy of the ten text rows, taken column by column. The check at the end must walk in the
    // same order, because i alone ties each pixel to its copy.
    std::vector<uint8_t> before;
    for (int x = 0; x < 640; ++x)
        for (int y = 280; y < 290; ++y) before.push_back(pixel(x, y));
    const int h = bgi::textheight("Hy");
    bgi::setfillstyle(bgi::SOLID_FILL, 0);
    // "Press " is 36 pixels wide, so the word starts at 524 + 36 = 560 and its box at 559. The box
    // is as wide as three underscores; if it touched the space's neighbours on either side, the
    // redrawn word would not bring those pixels back.
    bgi::bar(559, 280, 559 + 3 * bgi::textwidth("_"), 280 + h);
    bgi::setcolor(12);
    bgi::outtextxy(560, 280, "ESC");
    size_t i = 0;
    for (int x = 0; x < 640; ++x)
        for (int y = 280; y < 290; ++y) ASSERT_EQ(pixel(x, y), before[i++]) << x << ", " << y;
}

TEST_F(GraphicsTextTest, TextIsDrawnInTheColourAndClippedToTheViewport) {
    // Only 11 columns are open, 100 to 110, which four letters overrun, so the right edge has to
    // cut through the text.
    bgi::setviewport(100, 100, 110, 200, 1);
    bgi::setcolor(13);
    bgi::outtextxy(0, 0, "HHHH");
    Box box = litBox();
    ASSERT_FALSE(box.empty());
    EXPECT_GE(box.left, 100);
    EXPECT_LE(box.right, 110);
    EXPECT_GE(box.top, 100);
    for (int y = 100; y < 110; ++y)
        for (int x = 100; x <= 110; ++x) EXPECT_TRUE(pixel(x, y) == 0 || pixel(x, y) == 13);
    EXPECT_EQ(machine.vga.graphicsRegister(0x01), 0x00);
    EXPECT_EQ(machine.vga.graphicsRegister(0x08), 0xFF);
}

TEST_F(GraphicsTextTest, JustificationMovesTheText) {
    struct Case {
        int horiz, vert;
        int dx, dy;  // where the text's top left corner lands, from the point
    };
    const char* text = "Help";
    const int w = bgi::textwidth(text), h = bgi::textheight(text);
    bgi::setcolor(15);
    bgi::outtextxy(300, 100, text);
    // Glyphs do not have to start at the very edge of their cell. Comparing with a left and top
    // justified drawing of the same text cancels that margin, leaving just the shift.
    const Box reference = litBox();
    // Right justification moves the text left by its full width w, and bottom justification up by
    // its full height h. Centring moves it by half, rounded down in size: a width of 25 would give
    // -12.
    for (const Case& c : std::vector<Case>{{bgi::CENTER_TEXT, bgi::TOP_TEXT, -w / 2, 0},
                                           {bgi::RIGHT_TEXT, bgi::TOP_TEXT, -w, 0},
                                           {bgi::LEFT_TEXT, bgi::BOTTOM_TEXT, 0, -h},
                                           {bgi::LEFT_TEXT, bgi::CENTER_TEXT, 0, -h / 2}}) {
        bgi::clearviewport();
        bgi::settextjustify(c.horiz, c.vert);
        bgi::outtextxy(300, 100, text);
        Box box = litBox();
        EXPECT_EQ(box.left, reference.left + c.dx) << c.horiz << c.vert;
        EXPECT_EQ(box.top, reference.top + c.dy) << c.horiz << c.vert;
    }
}

TEST_F(GraphicsTextTest, SettingsReportTheStyle) {
    bgi::settextstyle(bgi::SMALL_FONT, bgi::VERT_DIR, 4);
    bgi::textsettingstype settings{};
    bgi::gettextsettings(&settings);
    EXPECT_EQ(settings.font, bgi::SMALL_FONT);
    EXPECT_EQ(settings.direction, bgi::VERT_DIR);
    EXPECT_EQ(settings.charsize, 4);
    // SetUp never sets the justification, so left and top are the library's defaults.
    EXPECT_EQ(settings.horiz, bgi::LEFT_TEXT);
    EXPECT_EQ(settings.vert, bgi::TOP_TEXT);
    bgi::settextstyle(7, bgi::HORIZ_DIR, 4);  // no such font built in
    EXPECT_EQ(bgi::graphresult(), bgi::grFontNotFound);
}

TEST_F(GraphicsTextTest, VerticalTextRunsUpwards) {
    bgi::settextstyle(bgi::SMALL_FONT, bgi::VERT_DIR, 4);
    bgi::setcolor(15);
    bgi::outtextxy(50, 100, "Hello");
    Box box = litBox();
    ASSERT_FALSE(box.empty());
    // Turned text swaps its sides: the box is narrower than a line is high, and taller than a line
    // because it holds five letters in a column.
    EXPECT_LT(box.right - box.left, bgi::textheight("Hy"));
    EXPECT_GT(box.bottom - box.top, bgi::textheight("Hy"));
    EXPECT_LE(box.bottom, 100 + bgi::textwidth("Hello"));
}

// --- palette ---------------------------------------------------------------

TEST_F(GraphicsTest, ModeSetGivesTheDefaultPalette) {
    open();
    bgi::palettetype palette{};
    bgi::getpalette(&palette);
    // These are numbers of DAC colour registers, not colours. Entry 6 goes to register 20 and the
    // bright entries 8 to 15 go to 56 to 63; the others use the register of their own number.
    const signed char expected[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
    ASSERT_EQ(palette.size, 16);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(palette.colors[i], expected[i]) << i;
}

TEST_F(GraphicsTest, SetallpaletteReachesThePaletteRegisters) {
    open();
    dos::outportb(0x3C0, 0x05);  // the attribute flip-flop left mid-way: the library resets it
    bgi::palettetype palette{16, {0, 9, 2, 11, 20, 13, 6, 15, 16, 25, 18, 27, 36, 29, 22, 63}};
    palette.colors[3] = -1;  // keeps its entry
    bgi::setallpalette(&palette);
    bgi::palettetype back{};
    bgi::getpalette(&back);
    for (int i = 0; i < 16; ++i) {
        // Entry 3 was passed as -1, so it still holds the 3 it got from the mode set.
        int expected = i == 3 ? 3 : palette.colors[i];
        EXPECT_EQ(back.colors[i], expected) << i;
        EXPECT_EQ(machine.vga.paletteRegister(uint8_t(i)), expected) << i;
        // Follows the whole chain: the palette entry names a DAC register, and that register's
        // colour is what the screen shows.
        EXPECT_EQ(machine.vga.shownColours()[i], machine.vga.dacColour(uint8_t(expected))) << i;
    }
}

TEST_F(GraphicsTest, SetrgbpaletteSetsOneColourRegister) {
    open();
    bgi::setrgbpalette(60, 63, 21, 0);
    // Levels run from 0 to 63 and are spread over 0 to 255: 63 becomes FFh and 21 becomes 55h. The
    // top byte is FFh in each colour.
    EXPECT_EQ(machine.vga.dacColour(60), 0xFFFF5500u);       // 6-bit levels widened
    EXPECT_EQ(machine.vga.shownColours()[12], 0xFFFF5500u);  // palette entry 12 shows register 60
    // 106 cut to six bits is 42, which widens to AAh.
    bgi::setrgbpalette(59, 64 + 42, 0, 0);                   // only six bits reach the DAC
    EXPECT_EQ(machine.vga.dacColour(59), 0xFFAA0000u);
}

}  // namespace
