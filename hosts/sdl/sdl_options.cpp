/*
 * Turns the window host's command-line values into fields of SdlOptions. Each table row ties an
 * option's name and usage text to a reader, which either stores the value and returns nothing, or
 * returns a Refusal holding the reason and the rejected text. A refused value leaves the options
 * as they were, because every reader checks before it writes.
 */
#include "hosts/sdl/sdl_options.h"

namespace hosts {

namespace {

using cli::Refusal;
using cli::ValueKind;
using Read = std::optional<Refusal>;

Read readRetrace(std::string_view value, SdlOptions& options) {
    std::optional<uint64_t> hz = cli::parseNumber(value, 1000);
    if (!hz) return Refusal{"not a rate from 0 to 1000 Hz", std::string(value)};
    // A given 0 stays distinct from no option at all: SdlHost tests whether the optional is set,
    // not its number.
    options.retraceHz = uint32_t(*hz);
    return std::nullopt;
}

Read readCom(std::string_view value, SdlOptions& options) {
    size_t colon = value.find(':');
    std::optional<uint64_t> port = colon == std::string_view::npos
                                       ? std::nullopt
                                       : cli::parseNumber(value.substr(0, colon), 4);
    // The missing port is tested first, so colon is a real position by the time it is used. "2:"
    // is refused: colon is 1, and 1 + 1 equals the size.
    if (!port || *port < 1 || colon + 1 == value.size())
        return Refusal{"not N:PATH with N from 1 to 4", std::string(value)};
    // Split at the first colon only, so the path may hold more of them. Each use appends, even for
    // a port already named.
    options.connections.push_back({int(*port), std::string(value.substr(colon + 1))});
    return std::nullopt;
}

Read readDisplay(std::string_view value, SdlOptions& options) {
    std::optional<uint64_t> display = cli::parseNumber(value, 63);
    if (!display) return Refusal{"not a monitor number from 0 to 63", std::string(value)};
    options.display = int(*display);
    return std::nullopt;
}

Read readRoot(std::string_view, SdlOptions& options) {
    options.pictureWindow = PictureWindow::Root;
    return std::nullopt;
}

// Writes the same pictureWindow as readRoot, so whichever of the two runs last decides.
Read readWindowId(std::string_view value, SdlOptions& options) {
    std::optional<uint32_t> id = parseWindowId(value);
    if (!id) return Refusal{"not an X window id, decimal or 0x hex", std::string(value)};
    options.pictureWindow = PictureWindow::Given;
    options.givenWindow = *id;
    return std::nullopt;
}

constexpr cli::Option<SdlOptions> kOptions[] = {
    {"window", ValueKind::NoValue,
     "  --window          start in a window instead of full screen (Alt+Enter switches)\n",
     cli::setFlag<SdlOptions, &SdlOptions::window>},
    {"retrace", ValueKind::Attached,
     "  --retrace=HZ      HZ frames a second at the default delay (0: no pacing); by\n"
     "                    default the display's rate over the whole number nearest 70\n",
     readRetrace},
    {"com", ValueKind::Attached,
     "  --com=N:PATH      bytes arriving on the character device or FIFO PATH reach COM N\n",
     readCom},
    {"display", ValueKind::Attached,
     "  --display=N       the window or full screen on monitor N (0 the first)\n", readDisplay},
    {"fps", ValueKind::NoValue,
     "  --fps             show the frames per second in the picture's top-left corner\n",
     cli::setFlag<SdlOptions, &SdlOptions::fps>},
    {"root", ValueKind::NoValue,
     "  --root            as a screen-saver hack: draw into $XSCREENSAVER_WINDOW, else\n"
     "                    into the root window (no title screen)\n",
     readRoot},
    {"window-id", ValueKind::AttachedOrNext,
     "  --window-id=ID    as a screen-saver hack: draw into the X window ID (decimal or 0x hex)\n",
     readWindowId},
};

}  // namespace

// The extern declaration in the header gives this constant external linkage; constexpr alone would
// keep it local to this source.
constexpr cli::OptionTable<SdlOptions> kSdlOptions = kOptions;

std::optional<uint32_t> parseWindowId(std::string_view text) {
    // "0x1A" loses its prefix and is read in base 16 as 26.
    bool hex = text.starts_with("0x") || text.starts_with("0X");
    std::optional<uint64_t> id =
        cli::parseNumber(hex ? text.substr(2) : text, UINT32_MAX, hex ? 16 : 10);
    if (!id || *id == 0) return std::nullopt;
    return uint32_t(*id);
}

}  // namespace hosts
