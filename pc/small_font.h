// The small stroked font of the graphics library: one glyph of line strokes
// for every printable ASCII character, compiled in. Coordinates are pixels
// at character size 4 (the font's own size), x to the right from the pen
// position, y down from the top of the character cell.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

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

// The pen movement of the whole text, at the font's own size.
inline int smallFontWidth(std::string_view text) {
    int width = 0;
    for (char c : text) width += smallFontGlyph(c).advance;
    return width;
}

// Walks the strokes of text at the font's own size, the pen from 0:
// onLine(x0, y0, x1, y1, joint) for each line, joint when it goes on from
// the line before; onDot(x, y) for a point that no line reaches.
template <class OnLine, class OnDot>
void forEachSmallFontStroke(std::string_view text, OnLine onLine, OnDot onDot) {
    int pen = 0;
    for (char c : text) {
        const SmallFontGlyph& glyph = smallFontGlyph(c);
        const SmallFontVertex* v = &kSmallFontVertices[glyph.firstVertex];
        for (int i = 0; i < glyph.vertexCount; ++i) {
            if (v[i].lineTo && i > 0)
                onLine(pen + v[i - 1].x, v[i - 1].y, pen + v[i].x, v[i].y, v[i - 1].lineTo);
            else if (!v[i].lineTo && (i + 1 == glyph.vertexCount || !v[i + 1].lineTo))
                onDot(pen + v[i].x, v[i].y);
        }
        pen += glyph.advance;
    }
}

}  // namespace pc
