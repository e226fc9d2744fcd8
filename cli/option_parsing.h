// What the option parsers of the launch code and of the hosts share: the
// answer a parser gives for one argument, and the one way an option's number
// is read.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace cli {

enum class OptionResult {
    NotOurs,  // not an option of this parser: another one may take it
    Taken,    // parsed into the options
    Invalid,  // one of ours, but its value is wrong: the error says why
    // one of ours, its value given as the next argument: parse again with
    // "NAME=VALUE"
    NeedsValue
};

// The whole of text as an unsigned number in base (10 or 16), at most max.
// No sign, no spaces, no "0x": anything else in the text is no number.
std::optional<uint64_t> parseNumber(std::string_view text, uint64_t max, int base = 10);

}  // namespace cli
