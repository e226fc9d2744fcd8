#include "hosts/sdl/sdl_options.h"

#include <charconv>

namespace hosts {

namespace {

bool parseNumber(std::string_view text, uint32_t& value) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

const char* const kSdlOptionsUsage =
    "  --window          start in a window instead of full screen (Alt+Enter switches)\n"
    "  --retrace=HZ      a page flip waits for the next retrace at HZ (default 70; 0: no wait)\n"
    "  --com=N:PATH      bytes arriving on the character device or FIFO PATH reach COM N\n";

SdlOptionResult parseSdlOption(std::string_view argument, SdlOptions& options, std::string& error) {
    if (argument == "--window") {
        options.window = true;
        return SdlOptionResult::Taken;
    }
    if (argument.starts_with("--retrace=")) {
        std::string_view value = argument.substr(10);
        if (!parseNumber(value, options.retraceHz) || options.retraceHz > 1000) {
            error = "--retrace needs a rate from 0 to 1000 Hz: " + std::string(argument);
            return SdlOptionResult::Invalid;
        }
        return SdlOptionResult::Taken;
    }
    if (argument.starts_with("--com=")) {
        std::string_view value = argument.substr(6);
        size_t colon = value.find(':');
        uint32_t port = 0;
        if (colon == std::string_view::npos || !parseNumber(value.substr(0, colon), port) ||
            port < 1 || port > 4 || colon + 1 == value.size()) {
            error = "--com needs N:PATH with N from 1 to 4: " + std::string(argument);
            return SdlOptionResult::Invalid;
        }
        options.connections.push_back({int(port), std::string(value.substr(colon + 1))});
        return SdlOptionResult::Taken;
    }
    return SdlOptionResult::NotOurs;
}

}  // namespace hosts
