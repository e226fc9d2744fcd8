/*
 * Prints messages and panels on both pages and removes them by printing again in colour 0 at the
 * same place. A message stores its text and position for that second printing; a panel stores just
 * its command, and its text is made again from the current values whenever it is drawn. Showing a
 * text sets its countdown in frames, but nothing here runs it down: the main loop does that. Both
 * kinds share one small text style, and erasing a message relies on that style still being in
 * force.
 */
#include "app/status_line.h"

#include <cstdio>

#include "app/keyboard_reader.h"
#include "app/main_loop.h"
#include "app/program.h"
#include "device/graphics_context.h"
#include "pc/graphics.h"
#include "pc/runtime.h"
#include "scene/snow_field.h"
#include "settings/settings.h"

namespace app {

namespace {

constexpr int16_t kRangeMessageX = 10, kRangeMessageY = 10;
constexpr int16_t kHintX = 270, kHintY = 310;
constexpr int16_t kPanelTop = 15;
constexpr int16_t kSettingsPanelLeft = 10, kSettingsPanelLineHeight = 12;
constexpr int16_t kPanelCentre = 320;
constexpr int kBeepHz = 200, kBeepMs = 20;

// The lines of the settings panel, top to bottom.
constexpr Command kSettingsPanelLines[] = {
    Command::addSnow,        Command::moreBranches,    Command::blinkingOnOff,
    Command::autoColorOnOff, Command::colorsMonoMixed, Command::lessDelay,
};

void setTextStyle() {
    bgi::settextstyle(bgi::SMALL_FONT, bgi::HORIZ_DIR, 4);
}

// The caller gives the ON text so that it can pad it: "ON " has as many characters as OFF.
const char* onOff(int16_t flag, const char* on) {
    return flag ? on : "OFF";
}

}  // namespace

void StatusLine::showRangeMessage(bool isMaximum, const char* name) {
    // A standing message keeps its text and position, which its erase still needs; the new one is
    // dropped with no beep, and the waiting keys stay.
    if (messageCountdown != 0) return;
    int16_t colour = isMaximum ? kMaximumColour : kMinimumColour;
    std::snprintf(messageText_, sizeof messageText_, isMaximum ? "MAXIMUM %s." : "MINIMUM %s.",
                  name);
    setTextStyle();
    messageX_ = kRangeMessageX;
    messageY_ = kRangeMessageY;
    program.graphics->onBothPages(
        [&] { program.graphics->printAt(messageX_, messageY_, colour, "%s", messageText_); });
    dos::sound(kBeepHz);
    dos::delay(kBeepMs);
    dos::nosound();
    messageCountdown = kMessageFrames;
    // So that keys typed against a limit do not repeat the message.
    discardWaitingKeys();
}

bool StatusLine::showHint() {
    if (messageCountdown != 0) return false;
    setTextStyle();
    messageX_ = kHintX;
    messageY_ = kHintY;
    std::snprintf(messageText_, sizeof messageText_, "%s", "Press F1 for Help");
    program.graphics->onBothPages(
        [&] { program.graphics->printAt(messageX_, messageY_, kHintColour, "%s", messageText_); });
    messageCountdown = kHintFrames;
    bool escape = false;
    // At most one key is read, and kbhit comes first because getch would wait for one.
    if (dos::kbhit()) escape = dos::getch() == dos::kEscapeCharacter;
    pollPorts();
    return escape;
}

void StatusLine::eraseMessage() {
    messageCountdown = 0;
    program.graphics->onBothPages(
        [&] { program.graphics->printAt(messageX_, messageY_, kEraseColour, "%s", messageText_); });
}

void StatusLine::showPanel(Command command, int16_t frames) {
    updatePanel(command, true, frames);
}

void StatusLine::showPanelOf(Command command) {
    // A scratch text: the call below just asks whether the command has a panel and leaves panel_
    // as it is. displaySettings is tested first because panelText has no text for it.
    PanelText text;
    if (command == Command::displaySettings)
        showPanel(command, kSettingsPanelFrames);
    else if (panelText(command, text))
        showPanel(command, kPanelFrames);
}

// Naming the standing command takes updatePanel to its redraw branch, in black; the countdown and
// the remembered command stay as they are.
void StatusLine::erasePanel() {
    updatePanel(panelCommand_, false, 0);
}

bool StatusLine::panelText(Command command, PanelText& text) {
    const settings::Settings& s = *program.settings;
    auto set = [&](const char* label, const char* format, auto value) {
        std::snprintf(text.label, sizeof text.label, "%s", label);
        std::snprintf(text.value, sizeof text.value, format, value);
        return true;
    };
    switch (command) {
        case Command::addSnow:
        case Command::reduceSnow:
            // Padded on the right to four characters, so that 90 after 100 still prints over as
            // many places.
            return set("SnowFlakes: ", "%-4d", int(program.snowField->count()));
        case Command::fewerBranches:
        case Command::moreBranches:
            // Three for each level: a setting of 7 shows as 21.
            return set("Branches: ", "%-3d", 3 * int(s.branches));
        case Command::blinkingOnOff:
            return set("Blinking: ", "%s", onOff(s.blinking, "ON "));
        case Command::autoColorOnOff:
            return set("Auto-Color: ", "%s", onOff(s.auto_color, "ON"));
        case Command::colorsMonoMixed:
            return set("Mono-Color: ", "%s", onOff(s.mono_color, "ON "));
        case Command::lessDelay:
        case Command::moreDelay:
            return set("Delay: ", "%-2d", int(s.frame_delay));
        // Listed without a default, so that a compiler's switch check can point out a new command
        // that has no case.
        case Command::noCommand:
        case Command::quitProgram:
        case Command::snowFaster:
        case Command::snowSlower:
        case Command::newTree:
        case Command::newBulbColors:
        case Command::changeStarColor:
        case Command::treeStarOnOff:
        case Command::lightsOnOff:
        case Command::moveDown:
        case Command::moveUp:
        case Command::moveCloser:
        case Command::moveFarther:
        case Command::zoomOut:
        case Command::zoomIn:
        case Command::lookUp:
        case Command::lookDown:
        case Command::displaySettings:  // the six lines of others
        case Command::helpWindow:
            break;
    }
    return false;
}

void StatusLine::drawPanel(Command command, bool show) {
    device::GraphicsContext& graphics = *program.graphics;
    int16_t labelColour = show ? kLabelColour : kEraseColour;
    int16_t valueColour = show ? kValueColour : kEraseColour;
    setTextStyle();
    auto drawLine = [&](int16_t x, int16_t y) {
        graphics.printAt(x, y, labelColour, "%s", panel_.label);
        graphics.printAt(int16_t(x + bgi::textwidth(panel_.label)), y, valueColour, "%s",
                         panel_.value);
    };
    if (command == Command::displaySettings) {
        int16_t y = kPanelTop;
        for (Command line : kSettingsPanelLines) {
            // panel_ is filled anew for each line, since drawLine prints whatever it holds; the
            // six lines start at y 15, 27 and so on to 75.
            panelText(line, panel_);
            drawLine(kSettingsPanelLeft, y);
            y = int16_t(y + kSettingsPanelLineHeight);
        }
        return;
    }
    panelText(command, panel_);
    int width = bgi::textwidth(panel_.label) + bgi::textwidth(panel_.value);
    int16_t x = int16_t(kPanelCentre - width / 2);
    // A width of 102 gives 320 - 51 = 269, which moves to 268.
    if (x % 2 != 0) x = int16_t(x - 1);  // the line starts at an even x
    drawLine(x, kPanelTop);
}

void StatusLine::updatePanel(Command command, bool show, int16_t frames) {
    // With the snow panel standing, a branches command erases it, restarts the countdown and
    // becomes the remembered command; the same command given again then matches here and is drawn.
    if (panelCountdown != 0 && command != panelCommand_) {
        // kept: the new panel is not drawn now, only the standing one erased
        Command standing = panelCommand_;
        program.graphics->onBothPages([&] { drawPanel(standing, false); });
    } else {
        program.graphics->onBothPages([&] { drawPanel(command, show); });
    }
    if (show) {
        panelCountdown = frames;
        panelCommand_ = command;
    }
}

}  // namespace app
