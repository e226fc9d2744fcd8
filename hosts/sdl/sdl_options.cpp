#include "hosts/sdl/sdl_options.h"

namespace hosts {

using cli::OptionResult;

const char* const kSdlOptionsUsage =
    "  --window          start in a window instead of full screen (Alt+Enter switches)\n"
    "  --retrace=HZ      a page flip waits for the next retrace at HZ (default 70; 0: no wait)\n"
    "  --com=N:PATH      bytes arriving on the character device or FIFO PATH reach COM N\n";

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
    return OptionResult::NotOurs;
}

}  // namespace hosts
