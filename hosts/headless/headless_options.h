// The script of a headless run: which keys arrive when, where the mouse is,
// which characters reach the serial ports, when the screen is saved and when
// the run is made to end. Parsed from the --keys, --frames, --snapshot,
// --mouse, --no-mouse and --serial options.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/option_parsing.h"

namespace hosts {

// When a scripted event happens: after the page flip that ends a frame
// (frame 0 is the start of the run), or at a millisecond of the virtual clock.
struct Moment {
    enum class Kind { Frame, Millis };
    Kind kind = Kind::Frame;
    uint64_t value = 0;

    bool operator==(const Moment&) const = default;
};

struct ScriptedKey {
    Moment when;
    uint16_t keyWord;        // as the BIOS stores it: scan code high, character low
    uint8_t shiftFlags = 0;  // Shift, Ctrl and Alt held with it (BIOS flag bits)
    std::string name;        // as written: "a", "S-F1", "ESC"
};

struct ScriptedSnapshot {
    Moment when;
    std::string file;
};

struct ScriptedMouse {
    uint64_t frame;
    int16_t x;
    int16_t y;
    uint16_t buttons;  // bit 0 left, bit 1 right, bit 2 middle
};

struct ScriptedSerial {
    uint64_t frame;
    int port;  // COM1 to COM4
};

struct HeadlessOptions {
    std::vector<ScriptedKey> keys;            // in the order given
    std::optional<uint64_t> lastFrame;        // --frames: ESC at this frame and every later one
    std::vector<ScriptedSnapshot> snapshots;  // in the order given
    std::vector<ScriptedMouse> mouse;         // in the order given
    bool noMouse = false;                     // no mouse driver at all
    std::vector<ScriptedSerial> serial;       // in the order given
};

// The headless host's options: their names, values, usage lines and readers.
extern const cli::OptionTable<HeadlessOptions> kHeadlessOptions;

// The usage text's note after them.
extern const char* const kHeadlessMomentsUsage;

}  // namespace hosts
