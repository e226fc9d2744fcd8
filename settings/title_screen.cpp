/*
 * Shows the opening title by changing colours instead of redrawing: the texts are drawn once in
 * four palette entries whose colour registers are black, and fade then steps those registers up or
 * down. show and finish run the phases in order and share skipped_: once a key or a quit request
 * sets it, later fades return without a step and the screen is cleared. Keys are looked at only
 * inside a fade, so the pauses between fades run their full length.
 */
#include "settings/title_screen.h"

#include <utility>

#include "device/graphics_context.h"
#include "pc/dos.h"
#include "pc/graphics.h"
#include "settings/program_title.h"

namespace settings {

namespace {

struct TitleLine {
    int16_t y;
    const char* text;
    int16_t colour;
};

// Centred across the screen, both halves rounded toward zero.
int16_t centredX(const char* text) {
    // With getmaxx() 639 and a text 101 wide this is 319 - 50 = 269.
    return int16_t(bgi::getmaxx() / 2 - bgi::textwidth(text) / 2);
}

}  // namespace

TitleScreen::TitleScreen(device::GraphicsContext& graphics,
                         const std::array<uint8_t, 16>& scenePalette, std::string ownershipLine,
                         ExitHook exitRun)
    : graphics_(graphics),
      scenePalette_(scenePalette),
      ownershipLine_(std::move(ownershipLine)),
      exitRun_(std::move(exitRun)) {}

void TitleScreen::show() {
    bgi::palettetype palette{};
    palette.size = uint8_t(scenePalette_.size());
    for (size_t i = 0; i < scenePalette_.size(); ++i) palette.colors[i] = int8_t(scenePalette_[i]);
    bgi::setallpalette(&palette);
    // Reset for each showing; a key already waiting sets it again in the first fade below.
    skipped_ = false;

    // One step turns the four colours black at once, so the texts are drawn unseen.
    fadeOut(1, titleColour_, ownershipColour_);
    fadeOut(1, dedicationColour1_, dedicationColour2_);
    clearScreen();
    drawTitleTexts();

    fadeIn(kFadeSteps, titleColour_, ownershipColour_);
    if (skipped_) {
        clearScreen();
        return;
    }
    // A key pressed during this pause stays waiting and stops the next fade at its first step.
    startWait(0.5);
    waitOut();

    fadeIn(kFadeSteps, dedicationColour1_, dedicationColour2_);
    if (skipped_) {
        clearScreen();
        return;
    }
    startWait(1.0);
    waitOut();
}

void TitleScreen::finish() {
    if (skipped_) return;  // the screen was cleared already
    fadeOut(kFadeSteps, titleColour_, ownershipColour_);
    if (skipped_) {
        clearScreen();
        return;
    }
    startWait(0.3);
    waitOut();
    fadeOut(kFadeSteps, dedicationColour1_, dedicationColour2_);
    clearScreen();
}

void TitleScreen::startWait(double seconds) {
    stopwatch_.clear();
    stopwatch_.start();
    waitDuration_ = seconds;
}

// Each round calls stop() again to bring the reading up to date. The time must exceed the wait;
// being equal to it is not enough.
void TitleScreen::waitOut() {
    do {
        stopwatch_.stop();
    } while (!(stopwatch_.seconds() > waitDuration_));
}

void TitleScreen::drawTitleTexts() {
    // Must come before centredX, since textwidth measures in the current style.
    bgi::settextstyle(bgi::SMALL_FONT, bgi::HORIZ_DIR, 4);
    const TitleLine lines[] = {
        {170, kProgramTitle, titleColour_},
        {183, ownershipLine_.c_str(), ownershipColour_},
        {195, kSecondOwnershipLine, ownershipColour_},
        {235, kFirstDedicationLine, dedicationColour1_},
        {248, kSecondDedicationLine, dedicationColour2_},
    };
    // The text goes in as an argument, so a percent sign in the ownership line is printed as it
    // stands.
    for (const TitleLine& line : lines)
        graphics_.printAt(centredX(line.text), line.y, line.colour, "%s", line.text);
}

void TitleScreen::fade(Fade direction, int16_t steps, int16_t entryA, int16_t entryB) {
    // The colour register behind every palette entry.
    bgi::palettetype registers{};
    bgi::getpalette(&registers);
    if (skipped_) return;

    struct Levels {
        double red, green, blue;
    };
    std::array<Levels, 16> level{};
    std::array<Levels, 16> step{};
    for (size_t entry = 1; entry < kTitlePalette.size(); ++entry) {
        const TitleColour& target = kTitlePalette[entry];
        step[entry] = {double(target.red) / steps, double(target.green) / steps,
                       double(target.blue) / steps};
        if (direction == Fade::Out)
            level[entry] = {double(target.red), double(target.green), double(target.blue)};
    }

    const double sign = direction == Fade::In ? 1.0 : -1.0;
    for (int16_t i = 0; i < steps; ++i) {
        startWait(0.0005);  // until the next clock tick
        // The two entries must differ, or the one entry would move two steps in each round.
        for (int16_t entry : {entryA, entryB}) {
            Levels& l = level[size_t(entry)];
            const Levels& s = step[size_t(entry)];
            // Levels keep their fractions and are cut to whole numbers only for the register: 42
            // over 12 steps adds 3.5 a round and sets 3, 7, 10 and so on up to 42.
            l = {l.red + sign * s.red, l.green + sign * s.green, l.blue + sign * s.blue};
            bgi::setrgbpalette(registers.colors[entry], int(l.red), int(l.green), int(l.blue));
        }
        // Looked at after the registers are set, so a fade stopped at once has still made one
        // step.
        if (keyStopsFade()) return;
        waitOut();
    }
}

bool TitleScreen::keyStopsFade() {
    // Asked to end (window closed, a signal): the title is cut short as by a
    // key, and the main loop then ends the run in order at its first check.
    if (dos::quitRequested()) {
        skipped_ = true;
        return true;
    }
    if (!dos::kbhit()) return false;
    if (dos::getch() == dos::kEscapeCharacter && exitRun_) exitRun_("");
    skipped_ = true;
    return true;
}

void TitleScreen::clearScreen() {
    graphics_.clearViewport();
}

}  // namespace settings
