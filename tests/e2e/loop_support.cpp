/*
 * Compares snapshots with what the program should have drawn, by drawing the expected texts on a
 * simulated machine and checking pixels against the PNG. Text positions from panelLine feed
 * compareTexts, which builds one TextMachine, draws the pieces in order and counts mismatches
 * inside their boxes. The BGI calls act on the currently open graphics mode, so measuring and
 * drawing need a live TextMachine. The remaining helpers count colours, find where two snapshots
 * differ, and prepare keys or read settings.
 */
#include "loop_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "device/graphics_context.h"
#include "pc/graphics.h"
#include "scene/scene_palette.h"
#include "support/test_machine.h"

namespace e2e {

namespace {

// A machine of the test's own in the program's 640 x 350 mode with the
// scene's colours and the status line's font, to draw texts as the program
// draws them.
class TextMachine {
  public:
    TextMachine() {
        graphics_.open(int16_t(bgi::VGA), int16_t(bgi::VGAMED));
        scene::loadScenePalette();
        graphics_.defineViewport(1, 0, 0, 639, 349);
        graphics_.selectViewport(1);
        bgi::settextstyle(bgi::SMALL_FONT, bgi::HORIZ_DIR, 4);
    }
    ~TextMachine() { bgi::closegraph(); }

    device::GraphicsContext& graphics() { return graphics_; }
    // Goes from palette index to 24-bit RGB, the form in which snapshot pixels are compared.
    uint32_t shown(int x, int y) const {
        return machine_.vga.shownColours()[machine_.vga.pixel(0, x, y)] & 0xFFFFFFu;
    }
    uint8_t colourAt(int x, int y) const { return machine_.vga.pixel(0, x, y); }

  private:
    // Declared first because machine_ refers into it, and members are destroyed in reverse order.
    test_support::TestMachine<> test_;
    const pc::Machine& machine_ = test_.machine;
    device::GraphicsContext graphics_;
};

}  // namespace

std::string keyEveryFrame(const std::string& key, int first, int count) {
    std::vector<std::pair<int, std::string>> keys;
    for (int i = 0; i < count; ++i) keys.emplace_back(first + i, key);
    return keysOption(keys);
}

int textWidth(const std::string& text) {
    // Looks idle, but its constructor selects the font that bgi::textwidth measures in.
    TextMachine machine;
    return bgi::textwidth(text.c_str());
}

TextComparison compareText(const test_support::RgbImage& image, int x, int y, int colour,
                           const std::string& text) {
    return compareTexts(image, {{x, y, colour, text}});
}

TextComparison compareTexts(const test_support::RgbImage& image,
                            const std::vector<TextPiece>& pieces) {
    TextMachine machine;
    std::vector<bool> inBox(size_t(image.width) * size_t(image.height), false);
    for (const TextPiece& piece : pieces) {
        machine.graphics().printAt(int16_t(piece.x), int16_t(piece.y), int16_t(piece.colour), "%s",
                                   piece.text.c_str());
        // The box is sized by character count, not by the text's own width, so trailing spaces in
        // a value widen it.
        int width = int(piece.text.size()) * bgi::textwidth("_");
        int height = bgi::textheight("Hy");
        // Both ends are inclusive and clipped to the image, which keeps the inBox index in range.
        // With x = 10 and width 40, columns 9 to 49 are marked.
        for (int py = std::max(piece.y, 0); py <= std::min(piece.y + height, image.height - 1);
             ++py)
            for (int px = std::max(piece.x - 1, 0);
                 px <= std::min(piece.x - 1 + width, image.width - 1); ++px)
                inBox[size_t(py) * size_t(image.width) + size_t(px)] = true;
    }
    // Overlapping boxes count each pixel once, against the final drawing.
    TextComparison result;
    for (int py = 0; py < image.height; ++py) {
        for (int px = 0; px < image.width; ++px) {
            if (!inBox[size_t(py) * size_t(image.width) + size_t(px)]) continue;
            if (machine.colourAt(px, py) != 0) ++result.textPixels;
            if (image.pixel(px, py) != machine.shown(px, py)) ++result.differing;
        }
    }
    return result;
}

std::vector<TextPiece> panelLine(const std::string& label, const std::string& value, int x, int y) {
    int labelWidth = textWidth(label);
    if (x < 0) {
        x = 320 - (labelWidth + textWidth(value)) / 2;
        // Rounds down to even: a total width of 102 gives 269, then 268.
        x -= x % 2;
    }
    return {{x, y, 12, label}, {x + labelWidth, y, 15, value}};
}

int countColour(const test_support::RgbImage& image, int left, int top, int right, int bottom,
                uint32_t rgb) {
    int count = 0;
    for (int y = std::max(top, 0); y <= std::min(bottom, image.height - 1); ++y)
        for (int x = std::max(left, 0); x <= std::min(right, image.width - 1); ++x)
            if (image.pixel(x, y) == rgb) ++count;
    return count;
}

Difference difference(const test_support::RgbImage& a, const test_support::RgbImage& b) {
    Difference d;
    if (a.width != b.width || a.height != b.height) {
        // -1 fails both an "equal to 0" and a "greater than 0" check, so mismatched sizes can't
        // pass as either.
        d.pixels = -1;
        return d;
    }
    // Starts inverted so the first differing pixel sets every edge. Identical images keep right -
    // left negative, so check pixels before trusting the box.
    d.left = a.width;
    d.top = a.height;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (a.pixel(x, y) == b.pixel(x, y)) continue;
            ++d.pixels;
            d.left = std::min(d.left, x);
            d.right = std::max(d.right, x);
            d.top = std::min(d.top, y);
            d.bottom = std::max(d.bottom, y);
        }
    }
    return d;
}

long settingNumber(const ProgramDir& dir, const std::string& key) {
    auto keys = dir.settingsKeys();
    auto found = keys.find(key);
    if (found == keys.end()) {
        // Non-fatal: the test is marked failed but carries on with -1.
        ADD_FAILURE() << "no " << key << " in the settings file";
        return -1;
    }
    return std::stol(found->second);
}

}  // namespace e2e
