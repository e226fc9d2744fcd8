// Helpers for the end-to-end runs of the title and help screens: settings
// files with chosen values, snapshots read back, and the screens drawn by
// the program's own drawing code on a machine of the test's, to compare with.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/headless_runs.h"
#include "support/png_reader.h"
#include "support/program_run.h"

namespace device {
class GraphicsContext;
}

namespace e2e::screens {

using test_support::drawReference;
using test_support::headlessArgs;
using test_support::ProgramDir;
using test_support::readSnapshot;
using test_support::RgbImage;
using test_support::RunResult;
using test_support::sceneRgb;
using test_support::settingsWith;

// --headless with a fixed date and seed, then the extra arguments.
std::vector<std::string> headless(std::vector<std::string> extra);

// A script option at a moment of the virtual clock: "--NAME=@MS:VALUE".
std::string atMillis(const std::string& name, int ms, const std::string& value);
// The file name of a snapshot taken at ms: "MS.png".
std::string snapshotName(int ms);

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
