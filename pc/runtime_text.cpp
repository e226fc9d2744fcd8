/*
 * Converts between numbers and text and splits paths, working only on its arguments. The two
 * number formatters share one path: each passes the value both signed and as unsigned bits of its
 * own width, and the radix decides which is used.
 */
#include "pc/runtime_text.h"

#include <algorithm>

namespace dos {

namespace {

// The range from tab to carriage return also takes in line feed, vertical tab and form feed.
bool isSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The digits of magnitude in radix, after a minus sign when negative.
std::string digitsOf(uint32_t magnitude, int radix, bool negative) {
    std::string text;
    // The loop runs at least once, so 0 gives "0". Digits come out lowest first, hence the sign
    // goes last and the text is reversed.
    do {
        text.push_back("0123456789abcdefghijklmnopqrstuvwxyz"[magnitude % uint32_t(radix)]);
        magnitude /= uint32_t(radix);
    } while (magnitude != 0);
    if (negative) text.push_back('-');
    std::reverse(text.begin(), text.end());
    return text;
}

std::string signedText(int32_t value, uint32_t bitsAsUnsigned, int radix) {
    if (radix < 2 || radix > 36) return "";
    // Negating as unsigned also holds for -2147483648, whose magnitude does not fit in int32_t.
    if (radix == 10 && value < 0) return digitsOf(0u - uint32_t(value), radix, true);
    // For -1 in radix 16, itoa gives ffff and ltoa ffffffff.
    return digitsOf(bitsAsUnsigned, radix, false);
}

}  // namespace

char* strupr(char* text) {
    for (char* c = text; *c != '\0'; ++c)
        if (*c >= 'a' && *c <= 'z') *c = char(*c - 'a' + 'A');
    return text;
}

int32_t atol(const char* text) {
    while (isSpace(*text)) ++text;
    bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    uint32_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) value = value * 10u + uint32_t(*text - '0');
    return int32_t(negative ? 0u - value : value);
}

std::string itoa(int16_t value, int radix) {
    return signedText(value, uint16_t(value), radix);
}

std::string ltoa(int32_t value, int radix) {
    return signedText(value, uint32_t(value), radix);
}

PathParts fnsplit(std::string_view path) {
    PathParts parts;
    size_t slash = path.rfind('/');
    size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    parts.dir = path.substr(0, nameStart);
    std::string_view file = path.substr(nameStart);
    size_t dot = file.rfind('.');
    // "a/b.tar.gz" splits into "a/", "b.tar" and ".gz"; without a dot the extension is empty.
    if (file == "." || file == ".." || dot == std::string_view::npos) dot = file.size();
    parts.name = file.substr(0, dot);
    parts.ext = file.substr(dot);
    return parts;
}

std::string textModeBytes(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
        // A carriage return already in the text is kept, so CR LF goes out as CR CR LF.
        if (c == '\n') bytes.push_back('\r');
        bytes.push_back(c);
    }
    return bytes;
}

}  // namespace dos
