// Fuzzes the settings file reader and the rewrite of one key.
//
// Input: one byte choosing the key, one byte giving the length of the new
// value, the value, then the file's bytes. Checks that loading neither crashes
// nor touches the file and leaves every bounded field in range, and that an
// update changes nothing but the one value: the file read in text mode is the
// same before and after except for the first key line of the key, and is left
// byte for byte as it was when no line carries the key.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "settings/settings_file.h"

namespace {

using settings::IniFile;
using settings::Settings;
using settings::SettingsFile;
using settings::SettingsKey;

// One directory for the whole run, in memory where possible, removed at exit.
class WorkDirectory {
  public:
    WorkDirectory() {
        const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        path_ = std::string(base) + "/yulmr-fuzz-XXXXXX";
        if (mkdtemp(path_.data()) == nullptr) std::abort();
    }
    ~WorkDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

const std::string& workDirectory() {
    static const WorkDirectory directory;
    return directory.path();
}

void check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "check failed: %s\n", what);
    std::abort();
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The file as a text-mode read sees it: a CR just before a LF is dropped.
std::string textMode(const std::string& bytes) {
    std::string text;
    for (size_t i = 0; i < bytes.size(); ++i)
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n'))
            text.push_back(bytes[i]);
    return text;
}

std::vector<std::string> pieces(const std::string& text) {
    std::vector<std::string> out;
    std::string piece;
    for (const char c : text) {
        piece.push_back(c);
        if (c == '\n' || piece.size() == IniFile::pieceLength) {
            out.push_back(piece);
            piece.clear();
        }
    }
    if (!piece.empty()) out.push_back(piece);
    return out;
}

bool isKeyLine(const std::string& piece, SettingsKey key) {
    const size_t equals = piece.find('=');
    if (equals == std::string::npos) return false;
    std::string name = piece.substr(0, equals);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    const std::string_view wanted = settings::keyName(key);
    if (name.size() != wanted.size()) return false;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i] >= 'A' && name[i] <= 'Z' ? char(name[i] - 'A' + 'a') : name[i];
        if (c != wanted[i]) return false;
    }
    return true;
}

template <typename T>
bool within(T value, settings::Bounds<T> bounds) {
    return value >= bounds.min && value <= bounds.max;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const auto key = static_cast<SettingsKey>(data[0] % settings::settingsKeyCount);
    const size_t textLength = std::min<size_t>(data[1] % 80, size - 2);
    const std::string text(reinterpret_cast<const char*>(data) + 2, textLength);
    const std::string original(reinterpret_cast<const char*>(data) + 2 + textLength,
                               size - 2 - textLength);

    const std::string program = workDirectory() + "/yulemere";
    Settings live;
    Settings snapshot;
    SettingsFile file(program, live, snapshot);
    {
        std::ofstream out(file.settingsPath(), std::ios::binary | std::ios::trunc);
        out << original;
    }

    check(file.load(), "load returns true");
    check(readAll(file.settingsPath()) == original, "load leaves the file alone");
    check(within(live.zoom, settings::zoomBounds) && within(live.pitch, settings::pitchBounds) &&
              within(live.max_flakes, settings::maxFlakesBounds) &&
              within(live.snow_speed, settings::snowSpeedBounds) &&
              within(live.branches, settings::branchesBounds) &&
              within(live.frame_rate, settings::frameRateBounds) &&
              within(live.frame_delay, settings::frameDelayBounds),
          "loaded values lie within their bounds");
    for (const settings::Flag flag : {live.updown_enabled, live.mono_color, live.blinking,
                                      live.auto_orbit, live.auto_color, live.title})
        check(flag == 0 || flag == 1, "loaded flags are 0 or 1");
    std::string value;
    if (file.findValue(key, value)) check(value.size() <= IniFile::valueLength, "value length");

    const std::vector<std::string> before = pieces(textMode(original));
    size_t hit = 0;
    while (hit < before.size() && !isKeyLine(before[hit], key)) ++hit;

    const bool replaced = file.updateKey(key, text);
    const std::string after = readAll(file.settingsPath());
    check(access(file.temporaryPath().c_str(), F_OK) != 0, "no temporary file is left");
    if (hit == before.size()) {
        check(!replaced, "an absent key replaces nothing");
        check(after == original, "an absent key leaves the file byte for byte");
        return 0;
    }
    check(replaced, "a present key is replaced");

    std::string line = before[hit].substr(0, before[hit].find('=') + 1);
    line +=
        text.substr(0, text.find('\n')).substr(0, IniFile::rewrittenLineLength - 1 - line.size());
    line += '\n';
    check(line.size() <= IniFile::rewrittenLineLength, "the rewritten line fits");
    std::string expected;
    for (size_t i = 0; i < before.size(); ++i) expected += i == hit ? line : before[i];
    check(textMode(after) == expected, "only the one value changed");
    for (size_t i = 0; i < after.size(); ++i)
        if (after[i] == '\n') check(i > 0 && after[i - 1] == '\r', "lines end in CR LF");
    return 0;
}
