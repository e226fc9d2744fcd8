/*
 * Reads at most one leading screensaver argument, with its window handle if there is one, and
 * copies everything after it into rest. The index next marks how far the reading has come: 0, 1 or
 * 2 arguments used. Without such a leading argument the mode stays Settings and the whole list
 * goes into rest.
 */
#include "launch/screensaver_arguments.h"

#include <optional>
#include <string_view>

#include "cli/option_parsing.h"

namespace launch {

namespace {

// A window handle as Windows writes it: decimal, never 0.
std::optional<uintptr_t> windowHandle(std::string_view text) {
    std::optional<uint64_t> value = cli::parseNumber(text, UINTPTR_MAX);
    // 0 is refused because it stands for no window in ScreensaverArguments.
    if (!value || *value == 0) return std::nullopt;
    return uintptr_t(*value);
}

}  // namespace

bool readScreensaverArguments(const std::vector<std::string>& arguments, ScreensaverArguments& read,
                              std::string& why) {
    read = ScreensaverArguments{};
    size_t next = 0;
    // A second "-" marks a program option such as "--seed", which is left for rest.
    if (next < arguments.size() && arguments[next].size() >= 2 &&
        (arguments[next][0] == '/' || arguments[next][0] == '-') && arguments[next][1] != '-') {
        const std::string_view given = arguments[next];
        // Setting bit 0x20 makes an ASCII capital small: 'S', 0x53, becomes 's', 0x73.
        const char letter = char(given[1] | 0x20);
        std::string_view attached = given.substr(2);
        // "/p:1234" leaves ":1234" here and passes; "/p1234" leaves "1234" and is refused.
        if (!attached.empty() && attached[0] != ':') {
            why = "not a screensaver's argument: '" + std::string(given) + "'";
            return false;
        }
        if (!attached.empty()) attached.remove_prefix(1);
        ++next;
        using Mode = ScreensaverArguments::Mode;
        switch (letter) {
            case 'c':
                read.mode = Mode::Settings;
                break;
            case 's':
                read.mode = Mode::Screensaver;
                break;
            case 'p':
                read.mode = Mode::Preview;
                break;
            case 'a':
                read.mode = Mode::SetPassword;
                break;
            default:
                why = "not a screensaver's argument: '" + std::string(given) + "'";
                return false;
        }
        // The window: attached after ':', or the next argument when it is a
        // number (a preview must have one).
        std::string_view handle = attached;
        // The next argument is used up only if it reads as a handle, so in "/s --seed" the option
        // stays for rest.
        if (handle.empty() && next < arguments.size() && windowHandle(arguments[next])) {
            handle = arguments[next];
            ++next;
        }
        if (!handle.empty()) {
            // A handle after ':' has not been tested yet, so "/p:abc" is refused here.
            std::optional<uintptr_t> window = windowHandle(handle);
            if (!window) {
                why = "not a window handle: '" + std::string(handle) + "'";
                return false;
            }
            read.window = *window;
        }
        if (read.mode == Mode::Preview && read.window == 0) {
            why = "/p needs the window to show the preview in";
            return false;
        }
    }
    read.rest.assign(arguments.begin() + long(next), arguments.end());
    return true;
}

}  // namespace launch
