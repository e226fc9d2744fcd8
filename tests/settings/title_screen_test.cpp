/*
 * Runs the title screen on an emulated VGA machine and checks its pixels, colour levels, timing
 * and reaction to keys. Because show and finish return only when they are done, a test cannot act
 * in the middle of them; the host's clock hook does it instead. At each clock reading the fixture
 * delivers a key that has come due and records the colour levels. The tests then compare that
 * record, the screen memory and the tick count after the call.
 */
#include "settings/title_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "device/graphics_context.h"
#include "pc/bare_host.h"
#include "pc/dos.h"
#include "pc/graphics.h"
#include "pc/machine.h"
#include "scene/scene_palette.h"
#include "support/test_machine.h"

namespace {

using settings::TitleScreen;

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
// About 54.93 ms, or some 18.2 ticks a second.
constexpr double kMillisPerTick = 65536.0 * 1000.0 / 1193182.0;

// Key words as the BIOS gives them: scan code in the high byte, character in the low one. F1 has
// no character, so its low byte is 0.
constexpr uint16_t kSpace = 0x3920;
constexpr uint16_t kEscape = bios::kEscapeKeyWord;
constexpr uint16_t kF1 = 0x3B00;

// The bare host's clock, with a look at the machine at every reading: the
// title's waits read the clock again and again, so this sees every step.
class WatchedHost : public pc::BareHost {
  public:
    // The hook gets the time as an argument; calling millis() from inside it would recurse. The
    // test for an empty hook matters because the host exists before the fixture sets one, and
    // calling an empty std::function throws.
    uint64_t millis() override {
        uint64_t t = BareHost::millis();
        if (onRead) onRead(t);
        return t;
    }
    std::function<void(uint64_t)> onRead;
};

// Six-bit colour levels, 0 to 63, the scale on which the fades are checked.
struct Level {
    int red, green, blue;
    bool operator==(const Level&) const = default;
};

class TitleScreenTest : public ::testing::Test, protected test_support::TestMachine<WatchedHost> {
  protected:
    // The exit hook only records its message, so a test can go on after ESC. The clock hook is set
    // last, which keeps readings made while the mode is set out of the record.
    TitleScreenTest()
        : title(graphics, scene::scenePalette, "Copyright (c) 2026 Somebody",
                [this](const char* message) { exits.push_back(message); }) {
        graphics.open(bgi::VGA, bgi::VGAHI);
        graphics.defineViewport(1, 0, 0, 639, 479);
        graphics.selectViewport(1);
        host.onRead = [this](uint64_t now) { watch(now); };
    }

    // The colour register behind a palette entry, in the scene's palette.
    static uint8_t registerOf(int entry) { return scene::scenePalette[size_t(entry)]; }

    // Goes from palette entry to colour register to colour, then drops two bits of each 8-bit
    // channel: 255 becomes 63.
    Level levelOf(int entry) const {
        uint32_t c = machine.vga.dacColour(registerOf(entry));
        return {int(c >> 16 & 0xFF) >> 2, int(c >> 8 & 0xFF) >> 2, int(c & 0xFF) >> 2};
    }

    // Presses key once the clock has run `ticks` ticks from now.
    void pressAfterTicks(uint16_t key, double ticks) {
        // An absolute time in milliseconds, cut to a whole number: 6 ticks are 329.55 ms, so the
        // key comes due 329 ms from now.
        keyAt = host.now + uint64_t(ticks * kMillisPerTick);
        keyWord = key;
    }

    // Runs inside the title's own waits. Clearing keyAt makes a scheduled key arrive once, not at
    // every later reading.
    void watch(uint64_t now) {
        if (keyAt && now >= *keyAt) {
            machine.keyboard.press(keyWord);
            keyAt.reset();
        }
        Level white = levelOf(15);
        // Stores changes only, so a level held over many readings gives one entry.
        if (whiteLevels.empty() || !(whiteLevels.back() == white)) whiteLevels.push_back(white);
        // Stays true once set, so a dedication that has faded out again still counts as seen.
        dedicationLit = dedicationLit || levelOf(12).green > 0 || levelOf(13).green > 0;
    }

    int32_t ticksNow() { return int32_t(machine.clock.ticks()); }

    // Counts non-zero pixel values, not visible colours: text faded to black still counts, so 0
    // means that the screen was really cleared.
    int countLit() const {
        int lit = 0;
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x) lit += machine.vga.pixel(0, x, y) != 0;
        return lit;
    }

    device::GraphicsContext graphics;
    std::vector<std::string> exits;
    TitleScreen title;

    // Empty while no key is scheduled.
    std::optional<uint64_t> keyAt;
    uint16_t keyWord = 0;
    std::vector<Level> whiteLevels;
    bool dedicationLit = false;
};

TEST_F(TitleScreenTest, StartsWithItsColoursAndNotSkipped) {
    EXPECT_EQ(title.titleColour(), 15);
    EXPECT_EQ(title.ownershipColour(), 4);
    EXPECT_EQ(title.dedicationColour1(), 12);
    EXPECT_EQ(title.dedicationColour2(), 13);
    EXPECT_FALSE(title.skipped());
}

TEST_F(TitleScreenTest, ShowLeavesTheFiveLinesCentredInTheirColours) {
    title.show();
    EXPECT_FALSE(title.skipped());
    EXPECT_TRUE(exits.empty());

    struct Line {
        int y;
        std::string text;
        uint8_t colour;
    };
    const Line lines[] = {
        {170, "Yulemere 2.3", 15},
        {183, "Copyright (c) 2026 Somebody", 4},
        {195, TitleScreen::kSecondOwnershipLine, 4},
        {235, TitleScreen::kFirstDedicationLine, 12},
        {248, TitleScreen::kSecondDedicationLine, 13},
    };
    // The text measurements below depend on the current font, so it has to be chosen first.
    bgi::settextstyle(bgi::SMALL_FONT, bgi::HORIZ_DIR, 4);
    const int height = bgi::textheight("Hy");
    int inked = 0;
    for (const Line& line : lines) {
        const int width = bgi::textwidth(line.text.c_str());
        const int x = 639 / 2 - width / 2;
        // Start values that any ink replaces; a line without ink leaves right at -1 and stops the
        // test below.
        int left = kScreenWidth, right = -1;
        // Searches the full screen width, so ink outside the expected span is found too. The lines
        // at 183 and 195 share colour 4, so the total is right only while the text height is at
        // most 12.
        for (int y = line.y; y < line.y + height; ++y)
            for (int px = 0; px < kScreenWidth; ++px)
                if (machine.vga.pixel(0, px, y) == line.colour) {
                    left = std::min(left, px);
                    right = std::max(right, px);
                    ++inked;
                }
        ASSERT_GE(right, 0) << line.text;
        EXPECT_GE(left, x) << line.text;
        EXPECT_LT(right, x + width) << line.text;
        EXPECT_NEAR((left + right) / 2.0, 319.5, 4.0) << line.text;
    }
    EXPECT_EQ(inked, countLit()) << "nothing but the five lines is drawn";

    // The fades end exactly on the title palette.
    for (int entry : {4, 12, 13, 15}) {
        const settings::TitleColour& target = TitleScreen::kTitlePalette[size_t(entry)];
        EXPECT_EQ(levelOf(entry), (Level{target.red, target.green, target.blue})) << entry;
    }
}

TEST_F(TitleScreenTest, FadesInAndOutThroughTwelveLevels) {
    title.show();
    title.finish();
    std::vector<int> reds;
    for (const Level& l : whiteLevels) reds.push_back(l.red);
    // Step k of 12 is 63 * k / 12, rounded down: step 1 gives 5, step 3 gives 15 (from 15.75),
    // step 4 gives 21. The peak of 63 stands once because watch drops repeats.
    const std::vector<int> expected = {0,  5,  10, 15, 21, 26, 31, 36, 42, 47, 52, 57, 63,
                                       57, 52, 47, 42, 36, 31, 26, 21, 15, 10, 5,  0};
    // Before the first fade the register holds whatever the mode set left.
    ASSERT_GE(reds.size(), expected.size());
    // Compares just the last 25 levels. The size check above keeps the start of this range inside
    // the vector.
    EXPECT_EQ(std::vector<int>(reds.end() - long(expected.size()), reds.end()), expected);
    EXPECT_EQ(countLit(), 0) << "finish clears the screen";
    for (int entry : {4, 12, 13, 15}) EXPECT_EQ(levelOf(entry), (Level{0, 0, 0})) << entry;
}

TEST_F(TitleScreenTest, WaitsItsTicks) {
    int32_t begin = ticksNow();
    title.show();
    int32_t shown = ticksNow();
    title.finish();
    int32_t finished = ticksNow();
    // Two one-step fades, 12 steps, 10 ticks, 12 steps, 19 ticks.
    EXPECT_NEAR(shown - begin, 2 + 12 + 10 + 12 + 19, 2);
    // 12 steps, 6 ticks, 12 steps.
    EXPECT_NEAR(finished - shown, 12 + 6 + 12, 2);
}

TEST_F(TitleScreenTest, WaitOutCountsWholeTicks) {
    struct Case {
        double seconds;
        int ticks;
    };
    // Waits round up to whole ticks: 0.3 s is 5.46 ticks and takes 6, 0.5 s is 9.10 and takes 10,
    // 1.0 s is 18.2 and takes 19. Even half a millisecond takes one tick.
    for (const Case& c : {Case{0.0005, 1}, Case{0.3, 6}, Case{0.5, 10}, Case{1.0, 19}}) {
        // Start on a tick boundary.
        int32_t t = ticksNow();
        // The empty body is enough only because the clock moves on as it is read. Starting partway
        // through a tick could put the count off by one.
        while (ticksNow() == t) {
        }
        int32_t begin = ticksNow();
        title.startWait(c.seconds);
        title.waitOut();
        EXPECT_EQ(ticksNow() - begin, c.ticks) << c.seconds;
    }
}

// A key in a fade cuts the title short: the screen clears at once and
// finish does nothing more. ESC also ends the run through the exit hook.
TEST_F(TitleScreenTest, KeysDuringTheTitle) {
    struct Case {
        const char* what;
        uint16_t key;
        double afterTicks;  // from the start of show
        bool duringShow;    // false: pressed between show and finish
        bool exitsRun;
        bool dedicationSeen;
    };
    // The times follow from the schedule in WaitsItsTicks: the first fade runs from about tick 2
    // to 14, so 6 falls inside it; the second runs from about 24 to 36, so 30 does.
    const Case cases[] = {
        {"space in the first fade", kSpace, 6, true, false, false},
        {"F1 in the first fade", kF1, 6, true, false, false},
        {"ESC in the first fade", kEscape, 6, true, true, false},
        {"space in the second fade", kSpace, 30, true, false, true},
        {"space while the scene is built", kSpace, 0, false, false, true},
        {"ESC while the scene is built", kEscape, 0, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        exits.clear();
        machine.keyboard.clear();
        machine.runtime.takeScan();  // F1's scan code, which getch still holds
        // All cases share one fixture. A dedication colour still lit from the case before would
        // set dedicationLit at the first clock reading, so the registers go black before the flag
        // is cleared.
        for (int entry : {4, 12, 13, 15}) bgi::setrgbpalette(registerOf(entry), 0, 0, 0);
        dedicationLit = false;
        if (c.duringShow) pressAfterTicks(c.key, c.afterTicks);
        title.show();
        EXPECT_EQ(title.skipped(), c.duringShow);
        if (c.duringShow) {
            EXPECT_EQ(countLit(), 0);
        } else {
            EXPECT_GT(countLit(), 0) << "the title stays while the scene is built";
            // The key is waiting when finish starts, so finish has to notice it and skip its
            // fade-out.
            machine.keyboard.press(c.key);
        }
        int32_t before = ticksNow();
        title.finish();
        EXPECT_TRUE(title.skipped());
        EXPECT_EQ(countLit(), 0);
        EXPECT_LE(ticksNow() - before, 1) << "no fade-out follows";
        EXPECT_EQ(dedicationLit, c.dedicationSeen);
        if (c.exitsRun) {
            // Comparing the whole list also shows that the hook ran once, not again in finish.
            EXPECT_EQ(exits, std::vector<std::string>{""});
        } else {
            EXPECT_TRUE(exits.empty());
        }
        // The title must consume the key, or whatever reads the keyboard next would receive it.
        EXPECT_EQ(machine.keyboard.waiting(), 0u);
    }
}

// Closing the window or a signal cuts the title short like a key, without
// ending the run from here: the main loop ends it in order.
TEST_F(TitleScreenTest, AQuitRequestCutsTheTitleShort) {
    host.quit = true;
    int32_t begin = ticksNow();
    title.show();
    title.finish();
    EXPECT_TRUE(title.skipped());
    EXPECT_EQ(countLit(), 0);
    EXPECT_LE(ticksNow() - begin, 4) << "a two-step black-out and the first fade step at most";
    EXPECT_TRUE(exits.empty());
}

TEST_F(TitleScreenTest, ShowLoadsTheScenePaletteAndStartsAfresh) {
    bgi::palettetype grey{};
    grey.size = 16;
    for (auto& c : grey.colors) c = 7;
    // Gives all 16 entries a wrong value first, so the check below passes only if show loads the
    // palette itself.
    bgi::setallpalette(&grey);
    machine.keyboard.press(kSpace);
    title.show();  // the key cuts the first fade short
    ASSERT_TRUE(title.skipped());
    for (int entry = 0; entry < 16; ++entry)
        EXPECT_EQ(machine.vga.paletteRegister(uint8_t(entry)), scene::scenePalette[size_t(entry)]);
    // The first show used up the key, so this one runs to its end.
    title.show();
    EXPECT_FALSE(title.skipped()) << "a new show clears skipped";
}

}  // namespace
