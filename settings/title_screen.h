// The opening title: the product name, two ownership lines and a two-line
// dedication, centred on the black 640 x 480 screen. They fade in from black
// in two groups, stay while the scene is built, and fade out again before the
// animation starts. Any key cuts the title short; ESC ends the run.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "device/stopwatch.h"

namespace device {
class GraphicsContext;
}

namespace settings {

// A colour the fades aim at, in levels of 0 to 63 as the VGA colour
// registers take them.
struct TitleColour {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

class TitleScreen {
  public:
    // Ends the run on the spot with an orderly end (an empty message).
    using ExitHook = std::function<void(const char* message)>;

    static constexpr const char* kSecondOwnershipLine = "Free software under the MIT License";
    static constexpr const char* kFirstDedicationLine = "For everyone who keeps a light burning";
    static constexpr const char* kSecondDedicationLine = "through the long winter nights.";

    static constexpr int16_t kFadeSteps = 12;

    // The colours the fades aim at, by palette entry; black for the entries
    // the title does not use.
    static constexpr std::array<TitleColour, 16> kTitlePalette = [] {
        std::array<TitleColour, 16> palette{};
        palette[4] = {0, 42, 0};
        palette[12] = {0, 42, 42};
        palette[13] = {21, 63, 63};
        palette[15] = {63, 63, 63};
        return palette;
    }();

    // scenePalette: the program's 16 palette values, loaded as the title
    // starts. exitRun ends the run when ESC is pressed during a fade; should
    // it return, the title is cut short as by any other key.
    TitleScreen(device::GraphicsContext& graphics, const std::array<uint8_t, 16>& scenePalette,
                std::string ownershipLine, ExitHook exitRun);

    // Fades the title in and leaves it on the screen, or leaves the screen
    // cleared when a key cut it short.
    void show();
    // Fades the title out and clears the screen; nothing when it was cut short.
    void finish();

    // A wait of `seconds` from now, counted in whole clock ticks.
    void startWait(double seconds);
    // Returns once the wait is over. Keys are not looked at.
    void waitOut();

    void drawTitleTexts();

    int16_t titleColour() const { return titleColour_; }
    int16_t ownershipColour() const { return ownershipColour_; }
    int16_t dedicationColour1() const { return dedicationColour1_; }
    int16_t dedicationColour2() const { return dedicationColour2_; }
    bool skipped() const { return skipped_; }
    const std::string& ownershipLine() const { return ownershipLine_; }

  private:
    enum class Fade { In, Out };

    void fadeIn(int16_t steps, int16_t entryA, int16_t entryB) {
        fade(Fade::In, steps, entryA, entryB);
    }
    void fadeOut(int16_t steps, int16_t entryA, int16_t entryB) {
        fade(Fade::Out, steps, entryA, entryB);
    }
    void fade(Fade direction, int16_t steps, int16_t entryA, int16_t entryB);
    // A key waiting ends the run (ESC) or cuts the title short (any other);
    // true when the fade is to stop.
    bool keyStopsFade();
    void clearScreen();

    device::GraphicsContext& graphics_;
    std::array<uint8_t, 16> scenePalette_;
    std::string ownershipLine_;
    ExitHook exitRun_;

    int16_t titleColour_ = 15;
    int16_t ownershipColour_ = 4;
    int16_t dedicationColour1_ = 12;
    int16_t dedicationColour2_ = 13;
    device::Stopwatch stopwatch_;
    double waitDuration_ = 0.0;
    bool skipped_ = false;
};

}  // namespace settings
