// Short-lived texts over the top of the scene, on both video pages so that
// they survive the page flipping: the message (a range message with its beep,
// or the help hint once at start) and the panel (the value a command changed,
// or the six-line settings panel). Each has a countdown in frames that the
// main loop runs down; a text is erased by drawing it again in black over its
// black box.
#pragma once

#include <cstdint>

#include "app/command.h"

namespace app {

class StatusLine {
  public:
    static constexpr int16_t kMessageFrames = 20;
    static constexpr int16_t kHintFrames = 30;
    static constexpr int16_t kPanelFrames = 30;
    static constexpr int16_t kSettingsPanelFrames = 50;

    static constexpr int16_t kMinimumColour = 5;   // bright green
    static constexpr int16_t kMaximumColour = 15;  // white
    static constexpr int16_t kHintColour = 15;
    static constexpr int16_t kLabelColour = 12;  // cyan
    static constexpr int16_t kValueColour = 15;
    static constexpr int16_t kEraseColour = 0;

    // "MAXIMUM name." or "MINIMUM name." at the top left with a short beep,
    // unless a message stands; the keys waiting are thrown away.
    void showRangeMessage(bool isMaximum, const char* name);
    // "Press F1 for Help" near the bottom, unless a message stands. A key
    // waiting is taken: true when it was ESC.
    bool showHint();
    void eraseMessage();
    // The panel of command, when it has one: its value for kPanelFrames, or
    // for displaySettings the six-line settings panel for
    // kSettingsPanelFrames.
    void showPanelOf(Command command);
    void erasePanel();

    // The main loop counts these down, one per frame.
    int16_t messageCountdown = 0;
    int16_t panelCountdown = 0;

  private:
    // A panel's label and value.
    struct PanelText {
        char label[16] = "";  // the longest label is 12
        char value[8] = "";
    };
    // The panel of command from the current values; false, with text left
    // alone, for a command without one. The one list of the commands that
    // show a panel.
    static bool panelText(Command command, PanelText& text);

    void showPanel(Command command, int16_t frames);
    // The panel of command on the page being drawn, shown or (show false)
    // drawn in black. A command without a panel draws the last text again.
    void drawPanel(Command command, bool show);
    // A panel other than the one standing only erases the standing one.
    void updatePanel(Command command, bool show, int16_t frames);

    int16_t messageX_ = 0;
    int16_t messageY_ = 0;
    char messageText_[40] = "";  // the longest message is 30 characters
    Command panelCommand_ = Command::noCommand;
    PanelText panel_;
};

}  // namespace app
