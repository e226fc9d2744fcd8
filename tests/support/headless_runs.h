// What the runs of the real program share: a settings file with chosen
// values, the options of a headless run and its script, its snapshots read
// back, and pictures drawn by the program's own code on a machine of the
// test's, to compare them with.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/png_reader.h"

namespace device {
class GraphicsContext;
}

namespace test_support {

// Every LF becomes CR LF, as the program writes its lines.
std::string dosText(const std::string& text);

// The default settings file with some values replaced ("title" -> "n"), with
// the DOS line ends the program writes.
std::string settingsWith(const std::map<std::string, std::string>& values);

// --headless with a date and a seed, so that a run repeats exactly.
std::vector<std::string> headlessArgs(const std::string& date = "2024-12-24", uint32_t seed = 1234);

// "--keys=F:K,F:K,..." from (frame, key) pairs in order.
std::string keysOption(const std::vector<std::pair<int, std::string>>& keys);

// A snapshot of a run; a failure to read it fails the test.
RgbImage readSnapshot(const std::filesystem::path& file);

// A picture drawn in the 640 x 350 (mode 1) or 640 x 480 (mode 2) mode with
// the scene's palette, as the shown page of a machine of the test's own.
RgbImage drawReference(int mode, const std::function<void(device::GraphicsContext&)>& draw);

// The colour a scene colour number (0-15) shows as.
uint32_t sceneRgb(int colour);

}  // namespace test_support
