#include "hosts/sdl/sdl_options.h"

namespace hosts {

using cli::OptionResult;

const char* const kSdlOptionsUsage =
    "  --window          start in a window instead of full screen (Alt+Enter switches)\n"
    "  --retrace=HZ      a page flip waits for the next retrace at HZ (default 70; 0: no wait)\n"
    "  --com=N:PATH      bytes arriving on the character device or FIFO PATH reach COM N\n"
    "  --display=N       the window or full screen on monitor N (0 the first)\n"
    "  --root            as a screen-saver hack: draw into $XSCREENSAVER_WINDOW, else\n"
    "                    into the root window (no title screen)\n"
    "  --window-id=ID    as a screen-saver hack: draw into the X window ID (decimal or 0x hex)\n";

std::optional<uint32_t> parseWindowId(std::string_view text) {
    bool hex = text.starts_with("0x") || text.starts_with("0X");
    std::optional<uint64_t> id =
        cli::parseNumber(hex ? text.substr(2) : text, UINT32_MAX, hex ? 16 : 10);
    if (!id || *id == 0) return std::nullopt;
    return uint32_t(*id);
}

OptionResult parseSdlOption(std::string_view argument, SdlOptions& options, std::string& error) {
    if (argument == "--window") {
        options.window = true;
        return OptionResult::Taken;
    }
    if (argument.starts_with("--retrace=")) {
        std::optional<uint64_t> hz = cli::parseNumber(argument.substr(10), 1000);
        if (!hz) {
            error = "--retrace needs a rate from 0 to 1000 Hz: " + std::string(argument);
            return OptionResult::Invalid;
        }
        options.retraceHz = uint32_t(*hz);
        return OptionResult::Taken;
    }
    if (argument.starts_with("--com=")) {
        std::string_view value = argument.substr(6);
        size_t colon = value.find(':');
        std::optional<uint64_t> port = colon == std::string_view::npos
                                           ? std::nullopt
                                           : cli::parseNumber(value.substr(0, colon), 4);
        if (!port || *port < 1 || colon + 1 == value.size()) {
            error = "--com needs N:PATH with N from 1 to 4: " + std::string(argument);
            return OptionResult::Invalid;
        }
        options.connections.push_back({int(*port), std::string(value.substr(colon + 1))});
        return OptionResult::Taken;
    }
    if (argument == "--root") {
        options.pictureWindow = PictureWindow::Root;
        return OptionResult::Taken;
    }
    if (argument == "--window-id") return OptionResult::NeedsValue;
    if (argument.starts_with("--window-id=")) {
        std::optional<uint32_t> id = parseWindowId(argument.substr(12));
        if (!id) {
            error = "--window-id needs an X window id, decimal or 0x hex: " + std::string(argument);
            return OptionResult::Invalid;
        }
        options.pictureWindow = PictureWindow::Given;
        options.givenWindow = *id;
        return OptionResult::Taken;
    }
    if (argument.starts_with("--display=")) {
        std::optional<uint64_t> display = cli::parseNumber(argument.substr(10), 63);
        if (!display) {
            error = "--display needs a monitor number from 0 to 63: " + std::string(argument);
            return OptionResult::Invalid;
        }
        options.display = int(*display);
        return OptionResult::Taken;
    }
    return OptionResult::NotOurs;
}

}  // namespace hosts
