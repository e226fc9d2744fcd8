// The options of the window host, as the command line gives them.
#pragma once

#include <cstdint>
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

struct SdlOptions {
    bool window = false;      // --window: start in a window instead of full screen
    uint32_t retraceHz = 70;  // --retrace=HZ: a page flip waits for the next retrace; 0: no wait
    std::vector<SerialConnection> connections;  // --com=N:PATH, repeatable
};

// Reads one command-line argument into options. Arguments that are not
// options of this host are left to others.
cli::OptionResult parseSdlOption(std::string_view argument, SdlOptions& options,
                                 std::string& error);

// The lines the usage text gives for the options above.
extern const char* const kSdlOptionsUsage;

}  // namespace hosts
