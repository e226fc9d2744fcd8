/*
 * Splits arguments, words refusals and reads numbers for the table-driven takeOption templates and
 * the readers in their tables.
 */
#include "cli/option_parsing.h"

#include <charconv>

namespace cli {

// The result holds views into argument, whose text must outlive it. "--a=b=c" gives the value
// "b=c"; "--a=" gives an empty value, which differs from none.
std::optional<OptionArgument> splitOption(std::string_view argument) {
    if (!argument.starts_with("--")) return std::nullopt;
    std::string_view body = argument.substr(2);
    size_t equals = body.find('=');
    if (equals == std::string_view::npos) return OptionArgument{body, std::nullopt};
    return OptionArgument{body.substr(0, equals), body.substr(equals + 1)};
}

std::string optionError(std::string_view name, const Refusal& refusal) {
    std::string error = "--" + std::string(name) + ": " + refusal.why;
    if (refusal.text) error += ": '" + *refusal.text + "'";
    return error;
}

// from_chars stops at the first character that is no digit, so "12x" fails the end test; overflow
// shows in ec.
std::optional<uint64_t> parseNumber(std::string_view text, uint64_t max, int base) {
    uint64_t value = 0;
    const char* last = text.data() + text.size();
    auto [end, ec] = std::from_chars(text.data(), last, value, base);
    if (text.empty() || ec != std::errc() || end != last || value > max) return std::nullopt;
    return value;
}

}  // namespace cli
