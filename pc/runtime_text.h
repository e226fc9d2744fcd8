// The text functions of the DOS C runtime that the C++ library lacks or
// does differently: strupr, atol with its wrapping, itoa and ltoa with a
// radix, the line ends of a text-mode write, and fnsplit. They keep no state
// and need no machine.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dos {

// Turns a to z into A to Z in place; every other byte stays. Returns text.
char* strupr(char* text);

// Leading white space, an optional sign, then decimal digits up to the
// first other character; no digits gives 0. The value wraps in 32 bits.
int32_t atol(const char* text);

// The value in radix 2 to 36 (digits 0-9 then a-z). In radix 10 a negative
// value gets a minus sign; in any other radix the value's bits are taken as
// unsigned (16 bits for itoa, 32 for ltoa). Another radix gives "".
std::string itoa(int16_t value, int radix);
std::string ltoa(int32_t value, int radix);

// What a text-mode stream writes for text: every line end goes out as CR LF.
std::string textModeBytes(std::string_view text);

// A path split as fnsplit splits it: drive (always empty here), directory
// up to and including the last '/', the name, and the extension from the
// last '.' of the name on ("." and ".." are names).
struct PathParts {
    std::string drive, dir, name, ext;

    bool operator==(const PathParts&) const = default;
};
PathParts fnsplit(std::string_view path);

}  // namespace dos
