// The small stroked font of the graphics library: one glyph of line strokes
// for every printable ASCII character, compiled in. Coordinates are pixels
// at character size 4 (the font's own size), x to the right from the pen
// position, y down from the top of the character cell.
#pragma once

#include <array>
#include <cstdint>

namespace pc {

struct SmallFontVertex {
    int8_t x;
    int8_t y;
    bool lineTo;  // false: the pen moves here without drawing
};

struct SmallFontGlyph {
    uint8_t advance;       // pen movement to the next character
    uint16_t firstVertex;  // index into kSmallFontVertices
    uint8_t vertexCount;
};

constexpr char kSmallFontFirst = ' ';
constexpr char kSmallFontLast = '~';
// Beyond ASCII the font has one glyph: the small square of the PC character set.
constexpr uint8_t kSmallFontSquare = 0xFE;
constexpr int kSmallFontGlyphCount = kSmallFontLast - kSmallFontFirst + 2;
// Rows of the character cell: capitals from row 0 to the baseline, then the
// descenders.
constexpr int kSmallFontHeight = 9;
constexpr int kSmallFontBaseline = 6;

extern const std::array<SmallFontGlyph, kSmallFontGlyphCount> kSmallFontGlyphs;
extern const SmallFontVertex kSmallFontVertices[];

// The glyph drawn for c; characters outside the font are drawn as '?'.
inline const SmallFontGlyph& smallFontGlyph(char c) {
    const uint8_t code = uint8_t(c);
    unsigned index = unsigned(code) - unsigned(uint8_t(kSmallFontFirst));
    if (code == kSmallFontSquare)
        index = kSmallFontGlyphCount - 1;
    else if (code > uint8_t(kSmallFontLast) || code < uint8_t(kSmallFontFirst))
        index = '?' - kSmallFontFirst;
    return kSmallFontGlyphs[index];
}

}  // namespace pc
