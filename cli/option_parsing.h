// What the option parsers of the launch code and of the hosts share: an
// argument split into the option's name and value, the table each parser
// keeps of its options, the one shape of their errors, and the one way an
// option's number is read.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace cli {

enum class OptionResult {
    NotOurs,  // not an option of this parser: another one may take it
    Taken,    // parsed into the options
    Invalid,  // one of ours, but its value is wrong: the error says why
    // one of ours, given without "=": its value is the next argument; take
    // the option again with that value
    NeedsValue
};

// "--name" or "--name=value", split at the first "=".
struct OptionArgument {
    std::string_view name;  // without the "--"
    std::optional<std::string_view> value;
};

// The option an argument gives; nothing for an argument without "--" (one of
// the program's own).
std::optional<OptionArgument> splitOption(std::string_view argument);

// Why an option's value is refused, and the text refused: the value, or the
// part of it that is wrong. Without text for a fault of the whole ("the list
// ends in a comma").
struct Refusal {
    std::string why;
    std::optional<std::string> text;
};

// The message the user reads: "--name: why: 'text'", or "--name: why".
std::string optionError(std::string_view name, const Refusal& refusal);

enum class ValueKind {
    NoValue,         // a flag: "--window"; a value is refused
    Attached,        // "--retrace=HZ"; a value, never empty
    AttachedOrNext,  // "--window-id=ID" or "--window-id ID", as XScreenSaver gives it
    // "--set=KEY=VALUE", or "--set=KEY VALUE", as XScreenSaver gives a
    // slider's value; the reader is given "KEY=VALUE" (or "KEY" when no
    // value follows)
    KeyAndValue,
};

// One row of a parser's table: the option, what it takes, its lines in the
// usage text and what reads its value into the options (nothing: taken). A
// switch's reader is given an empty value.
template <class Options>
struct Option {
    std::string_view name;  // without the "--"
    ValueKind value;
    std::string_view usage;
    std::optional<Refusal> (*read)(std::string_view value, Options& options);
};

// The reader of a switch that sets one flag of the options.
template <class Options, bool Options::*flag>
std::optional<Refusal> setFlag(std::string_view, Options& options) {
    options.*flag = true;
    return std::nullopt;
}

template <class Options>
using OptionTable = std::span<const Option<Options>>;

// Takes the option into options when the table has it. With nothingFollows
// (the last argument) an option whose value may be the next argument is read
// as it stands.
template <class Options>
OptionResult takeOption(OptionTable<Options> table, const OptionArgument& argument,
                        Options& options, std::string& error, bool nothingFollows = false) {
    for (const Option<Options>& option : table) {
        if (option.name != argument.name) continue;
        std::optional<Refusal> refusal;
        const bool keyAlone = option.value == ValueKind::KeyAndValue && argument.value &&
                              !argument.value->empty() &&
                              argument.value->find('=') == std::string_view::npos;
        if (option.value == ValueKind::NoValue) {
            if (argument.value) refusal = Refusal{"takes no value", std::string(*argument.value)};
        } else if (!nothingFollows &&
                   ((!argument.value && option.value == ValueKind::AttachedOrNext) || keyAlone)) {
            return OptionResult::NeedsValue;
        } else if (!argument.value || argument.value->empty()) {
            refusal = Refusal{"needs a value", std::nullopt};
        }
        if (!refusal) refusal = option.read(argument.value.value_or(""), options);
        if (!refusal) return OptionResult::Taken;
        error = optionError(argument.name, *refusal);
        return OptionResult::Invalid;
    }
    return OptionResult::NotOurs;
}

// The same for a whole argument, as a test gives it.
template <class Options>
OptionResult takeOption(OptionTable<Options> table, std::string_view argument, Options& options,
                        std::string& error) {
    std::optional<OptionArgument> option = splitOption(argument);
    return option ? takeOption(table, *option, options, error) : OptionResult::NotOurs;
}

// The usage lines of every option of the table, in its order.
template <class Options>
std::string usageLines(OptionTable<Options> table) {
    std::string lines;
    for (const Option<Options>& option : table) lines += option.usage;
    return lines;
}

// The whole of text as an unsigned number in base (10 or 16), at most max.
// No sign, no spaces, no "0x": anything else in the text is no number.
std::optional<uint64_t> parseNumber(std::string_view text, uint64_t max, int base = 10);

}  // namespace cli
