// Helpers for the end-to-end runs of the title and help screens: settings
// files with chosen values, snapshots read back, and the screens drawn by
// the program's own drawing code on a machine of the test's, to compare with.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/png_reader.h"
#include "support/program_run.h"

namespace device {
class GraphicsContext;
}

namespace e2e::screens {

using test_support::ProgramDir;
using test_support::RgbImage;
using test_support::RunResult;

// The default settings file with some values replaced ("title" -> "n"), with
// the DOS line ends the program writes.
std::string settingsWith(const std::map<std::string, std::string>& values);

// --headless with a fixed date and seed, then the extra arguments.
std::vector<std::string> headless(std::vector<std::string> extra);

// A script option at a moment of the virtual clock: "--NAME=@MS:VALUE".
std::string atMillis(const std::string& name, int ms, const std::string& value);
// "--keys=F:K,F:K,..." from (frame, key) pairs in order.
std::string keysAtFrames(const std::vector<std::pair<int, std::string>>& keys);
// The file name of a snapshot taken at ms: "MS.png".
std::string snapshotName(int ms);

test_support::RgbImage readSnapshot(const std::filesystem::path& file);

// A picture drawn in the 640 x 350 (mode 1) or 640 x 480 (mode 2) mode with
// the scene's palette, as the shown page of a machine of the test's own.
test_support::RgbImage drawReference(int mode,
                                     const std::function<void(device::GraphicsContext&)>& draw);

// The colour a scene colour number (0-15) shows as.
uint32_t sceneRgb(int colour);
// A level of 0 to 63 of a colour register as a snapshot shows it.
uint32_t registerRgb(int red, int green, int blue);

struct Ink {
    int pixels = 0;
    int left = 0, top = 0, right = -1, bottom = -1;
    std::map<uint32_t, int> colours;  // colours other than black, with their counts
};
// The pixels that are not black in a rectangle (edges included).
Ink inkIn(const test_support::RgbImage& image, int left, int top, int right, int bottom);

}  // namespace e2e::screens
