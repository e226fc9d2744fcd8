#include "launch/host_options.h"

#include <string_view>

#include "cli/option_parsing.h"

namespace launch {

namespace {

constexpr const char* kUsageHead =
    "Usage: yulemere [SWITCH...] [OPTION...]\n"
    "A 3D evergreen at night, with blinking lights and falling snow.\n"
    "\n"
    "Switches (not case-sensitive; a third character 0 turns a switch off, as in -T0):\n"
    "  -Fn               the frame rate the snow adapts to, n from 5 to 60\n"
    "  -T                show the opening title screen\n"
    "  -M                end the run when the mouse moves or a button is held\n"
    "  -P                end the run on traffic at a serial port\n"
    "  -U                the viewer rises and sinks while orbiting\n"
    "  -A                automatic orbiting\n"
    "  -C                automatic changes of the lights\n"
    "  -TEST             with -P: print the serial port table and end\n"
    "The switches change the settings file yulmr.INI beside the program.\n"
    "\n"
    "Options:\n"
    "  --headless        run without a window or sound, on a virtual clock\n"
    "  --ports=A,B,C,D   serial base addresses of COM1-COM4 in hexadecimal\n"
    "                    (default 3f8,2f8,0,0; 0: no port)\n"
    "  --date=YYYY-MM-DD the date the program reads\n"
    "  --seed=N          seed the random numbers with N instead of the clock's seconds\n"
    "  --help            print this text\n"
    "  --version         print the version\n"
    "\n"
    "Window options:\n";

constexpr const char* kUsageHeadless = "\nHeadless options (with --headless):\n";

using cli::OptionResult;
using cli::parseNumber;

bool parsePorts(std::string_view text, std::array<uint16_t, 4>& bases) {
    std::array<uint16_t, 4> parsed{};
    for (size_t i = 0; i < parsed.size(); ++i) {
        size_t comma = text.find(',');
        if ((comma == std::string_view::npos) != (i + 1 == parsed.size())) return false;
        std::optional<uint64_t> base = parseNumber(text.substr(0, comma), 0xFFFF, 16);
        if (!base) return false;
        parsed[i] = uint16_t(*base);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    }
    bases = parsed;
    return true;
}

bool leapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// DOS keeps dates from 1980 to 2107.
bool parseDate(std::string_view text, pc::CalendarDay& date) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    std::optional<uint64_t> year = parseNumber(text.substr(0, 4), 2107);
    std::optional<uint64_t> month = parseNumber(text.substr(5, 2), 12);
    std::optional<uint64_t> day = parseNumber(text.substr(8, 2), 31);
    if (!year || !month || !day || *year < 1980 || *month < 1 || *day < 1) return false;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int days = kDays[*month - 1] + (*month == 2 && leapYear(int(*year)) ? 1 : 0);
    if (int(*day) > days) return false;
    date = {int(*year), int(*month), int(*day)};
    return true;
}

// The options both hosts share.
OptionResult takeCommonOption(std::string_view arg, HostOptions& options, std::string& error) {
    if (arg == "--headless") {
        options.headless = true;
    } else if (arg == "--help") {
        options.help = true;
    } else if (arg == "--version") {
        options.version = true;
    } else if (arg.starts_with("--ports=")) {
        if (!parsePorts(arg.substr(8), options.serialBases)) {
            error = "--ports needs four hexadecimal addresses A,B,C,D: " + std::string(arg);
            return OptionResult::Invalid;
        }
    } else if (arg.starts_with("--date=")) {
        pc::CalendarDay date{};
        if (!parseDate(arg.substr(7), date)) {
            error = "--date needs a date YYYY-MM-DD from 1980 to 2107: " + std::string(arg);
            return OptionResult::Invalid;
        }
        options.date = date;
    } else if (arg.starts_with("--seed=")) {
        std::optional<uint64_t> seed = parseNumber(arg.substr(7), UINT32_MAX);
        if (!seed) {
            error = "--seed needs a number from 0 to 4294967295: " + std::string(arg);
            return OptionResult::Invalid;
        }
        options.seed = uint32_t(*seed);
    } else {
        return OptionResult::NotOurs;
    }
    return OptionResult::Taken;
}

}  // namespace

bool takeHostOptions(int argc, char** argv, HostOptions& options, std::string& error) {
    std::string firstHeadlessOption, firstWindowOption;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (!arg.starts_with("--")) {
            options.programArguments.push_back(argv[i]);
            continue;
        }
        OptionResult common = takeCommonOption(arg, options, error);
        if (common == OptionResult::Invalid) return false;
        if (common == OptionResult::Taken) continue;

        OptionResult headless = hosts::parseHeadlessOption(arg, options.headlessOptions, error);
        if (headless == OptionResult::Invalid) return false;
        if (headless == OptionResult::Taken) {
            if (firstHeadlessOption.empty()) firstHeadlessOption = arg;
            continue;
        }
        OptionResult window = hosts::parseSdlOption(arg, options.sdlOptions, error);
        if (window == OptionResult::Invalid) return false;
        if (window == OptionResult::Taken) {
            if (firstWindowOption.empty()) firstWindowOption = arg;
            continue;
        }
        error = "unknown option " + std::string(arg);
        return false;
    }
    if (options.help || options.version) return true;
    if (!options.headless && !firstHeadlessOption.empty()) {
        error = firstHeadlessOption + " is an option of the headless host: add --headless";
        return false;
    }
    if (options.headless && !firstWindowOption.empty()) {
        error = firstWindowOption + " is an option of the window, not of --headless";
        return false;
    }
    return true;
}

std::string usageText() {
    return std::string(kUsageHead) + hosts::kSdlOptionsUsage + kUsageHeadless +
           hosts::kHeadlessOptionsUsage;
}

std::string versionText() {
    return "yulemere " YULEMERE_VERSION "\n";
}

}  // namespace launch
