// The options of the window host, as the command line gives them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/option_parsing.h"

namespace hosts {

// COM n (1 to 4) receives the bytes that arrive on a character device or FIFO.
struct SerialConnection {
    int port = 1;
    std::string path;
};

// Where the picture is drawn: a window of our own, or as a screen-saver hack
// in a window of another program (--root, --window-id).
enum class PictureWindow {
    Own,
    Root,   // XSCREENSAVER_WINDOW when that is set, else the root window
    Given,  // the window --window-id names
};

struct SdlOptions {
    bool window = false;  // --window: start in a window instead of full screen
    // --retrace=HZ: the frames' reference rate (pc/frame_pace.h); 0: not
    // paced. Unset: the display's rate brought near the VGA's.
    std::optional<uint32_t> retraceHz;
    std::vector<SerialConnection> connections;  // --com=N:PATH, repeatable
    PictureWindow pictureWindow = PictureWindow::Own;
    uint32_t givenWindow = 0;    // --window-id=ID, with PictureWindow::Given
    std::optional<int> display;  // --display=N: that monitor alone, 0 the first
    bool fps = false;            // --fps: the frame rate shown over the picture

    bool inForeignWindow() const { return pictureWindow != PictureWindow::Own; }
};

// The window's options: their names, values, usage lines and readers.
extern const cli::OptionTable<SdlOptions> kSdlOptions;

// An X window id as XScreenSaver and --window-id give it: decimal, or
// hexadecimal after 0x. Never 0.
std::optional<uint32_t> parseWindowId(std::string_view text);

}  // namespace hosts
