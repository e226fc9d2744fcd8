#include "launch/common_options.h"

#include "cli/option_parsing.h"

namespace launch {

namespace {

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

// DOS keeps dates from 1980 to 2107. False, with why, for a text that is no
// such date: malformed, out of that range, or a day the month does not have.
bool parseDate(std::string_view text, pc::CalendarDay& date, std::string& why) {
    const std::string given(text);
    std::optional<uint64_t> year, month, day;
    if (text.size() == 10 && text[4] == '-' && text[7] == '-') {
        year = parseNumber(text.substr(0, 4), 9999);
        month = parseNumber(text.substr(5, 2), 99);
        day = parseNumber(text.substr(8, 2), 99);
    }
    if (!year || !month || !day) {
        why = "--date needs a date YYYY-MM-DD from 1980 to 2107: " + given;
        return false;
    }
    if (*year < 1980 || *year > 2107) {
        why = "--date: the year must be from 1980 to 2107: " + given;
        return false;
    }
    if (*month < 1 || *month > 12) {
        why = "--date: there is no month " + std::to_string(*month) + ": " + given;
        return false;
    }
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int days = kDays[*month - 1] + (*month == 2 && leapYear(int(*year)) ? 1 : 0);
    if (*day < 1 || int(*day) > days) {
        why = "--date: " + given + " does not exist: that month has " + std::to_string(days) +
              " days";
        return false;
    }
    date = {int(*year), int(*month), int(*day)};
    return true;
}

}  // namespace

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
        if (!parseDate(arg.substr(7), date, error)) return OptionResult::Invalid;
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

}  // namespace launch
