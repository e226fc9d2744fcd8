#include "cli/option_parsing.h"

#include <charconv>

namespace cli {

std::optional<uint64_t> parseNumber(std::string_view text, uint64_t max, int base) {
    uint64_t value = 0;
    const char* last = text.data() + text.size();
    auto [end, ec] = std::from_chars(text.data(), last, value, base);
    if (text.empty() || ec != std::errc() || end != last || value > max) return std::nullopt;
    return value;
}

}  // namespace cli
