// Helpers for the end-to-end runs of the animation: a settings file with
// chosen values, headless scripts, the snapshots read back, and the texts
// of the status line drawn the program's way for comparison.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/headless_runs.h"
#include "support/png_reader.h"
#include "support/program_run.h"

namespace e2e {

using test_support::headlessArgs;
using test_support::keysOption;
using test_support::ProgramDir;
using test_support::readSnapshot;
using test_support::RgbImage;
using test_support::RunResult;
using test_support::sceneRgb;
using test_support::settingsWith;

// "--keys=F:K,F:K,..." for key k pressed at frame first, first + 1, ...
std::string keyEveryFrame(const std::string& key, int first, int count);
// How a text of the status line stands in a snapshot: its box as the
// program draws it (black, with the text in colour at x, y) compared pixel
// by pixel. A few flakes may stray over a text between its drawing and the
// snapshot, so callers allow a small number of differences.
struct TextComparison {
    int textPixels = 0;  // pixels of the text itself
    int differing = 0;   // box pixels that differ from the expected ones
    bool shown(int allowed = 6) const { return textPixels > 0 && differing <= allowed; }
};
TextComparison compareText(const test_support::RgbImage& image, int x, int y, int colour,
                           const std::string& text);

// Several texts drawn in order (a later box covers an earlier one), compared
// over all their boxes.
struct TextPiece {
    int x, y, colour;
    std::string text;
};
TextComparison compareTexts(const test_support::RgbImage& image,
                            const std::vector<TextPiece>& pieces);

// A panel line: label in cyan, value in white right after it, at (x, y);
// x < 0 centres it on x = 320 from an even x, as a single panel stands.
std::vector<TextPiece> panelLine(const std::string& label, const std::string& value, int x = -1,
                                 int y = 15);

// The width of a text in the status line's font.
int textWidth(const std::string& text);

// Pixels of a colour in a rectangle (edges included).
int countColour(const test_support::RgbImage& image, int left, int top, int right, int bottom,
                uint32_t rgb);

// Pixels that differ between two snapshots, and their bounding box.
struct Difference {
    int pixels = 0;
    int left = 0, top = 0, right = -1, bottom = -1;
};
Difference difference(const test_support::RgbImage& a, const test_support::RgbImage& b);

// A key=value of a settings file read back, as a number.
long settingNumber(const ProgramDir& dir, const std::string& key);

}  // namespace e2e
