// Fuzzes the settings file reader, the rewrite of one key and the creation
// of the default file, with failures of write, fsync and rename injected.
//
// Input: one byte choosing the key, one byte giving the length of the new
// value, one byte choosing the failure, the value, then the file's bytes.
// Checks that loading neither crashes nor touches the file (an empty one
// becomes the default file) and leaves every bounded field in range, and that
// an update changes nothing but the one value: the file read in text mode is
// the same before and after except for the first key line of the key, and is
// left byte for byte as it was when no line carries the key or the update
// failed. No temporary file is ever left behind.
//
// The failure byte: bits 0-1 the call that fails (0 none, 1 write, 2 fsync,
// 3 rename), bits 2-4 which of those calls fails (0 the first); bit 7 drives
// the creation of the default file instead, over an empty file when bit 6 is
// set and where there is none otherwise.
#include <dirent.h>
#include <errno.h>
#include <stdio.h>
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

// The injected failure. The fuzzer is linked with --wrap for write, fsync and
// rename, so that every call of the program's code comes through here.
struct Injection {
    enum Call { None, Write, Fsync, Rename };  // in the order of the failure byte
    Call call = None;
    int failAt = 0;  // which call of that kind fails, 0 the first
    int seen = 0;
    bool failed = false;

    bool failsNow(Call c) {
        if (c != call || failed) return false;
        if (seen++ != failAt) return false;
        failed = true;
        return true;
    }
};
Injection injection;

extern "C" {
ssize_t __real_write(int fd, const void* buffer, size_t count);
int __real_fsync(int fd);
int __real_rename(const char* from, const char* to);

ssize_t __wrap_write(int fd, const void* buffer, size_t count) {
    if (injection.failsNow(Injection::Write)) {
        errno = ENOSPC;
        return -1;
    }
    return __real_write(fd, buffer, count);
}
int __wrap_fsync(int fd) {
    if (injection.failsNow(Injection::Fsync)) {
        errno = EIO;
        return -1;
    }
    return __real_fsync(fd);
}
int __wrap_rename(const char* from, const char* to) {
    if (injection.failsNow(Injection::Rename)) {
        errno = EXDEV;
        return -1;
    }
    return __real_rename(from, to);
}
}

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
        if (c == '\n' || piece.size() == IniFile::kPieceLength) {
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

bool temporaryFilesLeft(const std::string& directory) {
    DIR* dir = opendir(directory.c_str());
    if (dir == nullptr) return false;
    bool found = false;
    while (const dirent* entry = readdir(dir))
        found = found || std::string(entry->d_name).rfind("yulmr.TMP", 0) == 0;
    closedir(dir);
    return found;
}

// The file as the program writes it: CR LF line ends.
std::string dosText(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '\n') out.push_back('\r');
        out.push_back(c);
    }
    return out;
}

std::string withRunning(std::string text) {
    const std::string from = "running=n";
    text.replace(text.find(from), from.size(), "running=y");
    return text;
}

// The default file's creation, through the first write of a run, with a
// failure injected: afterwards there is what stood there before, the whole
// default file, or the default file with the write done.
void createDefaultFile(SettingsFile& file, bool overEmptyFile) {
    const std::string& path = file.settingsPath();
    if (overEmptyFile) {
        std::ofstream(path, std::ios::binary | std::ios::trunc);
    } else {
        unlink(path.c_str());
    }
    const std::string defaults = dosText(SettingsFile::defaultContent());
    file.writeYesNo(SettingsKey::running, 1);
    injection.call = Injection::None;
    const bool present = access(path.c_str(), F_OK) == 0;
    const std::string after = readAll(path);
    check(!temporaryFilesLeft(workDirectory()), "no temporary file is left");
    if (!present) {
        check(!overEmptyFile, "an empty file is replaced, never removed");
        return;
    }
    check((overEmptyFile && after.empty()) || after == defaults || after == withRunning(defaults),
          "the default file is whole or not there");
    if (!injection.failed) check(after == withRunning(defaults), "the default file is written");
}

// Whether the field of a bounded or flag key lies within its range.
bool withinRange(const Settings& s, const settings::KeyDescription& d) {
    using settings::KeyKind;
    if (d.kind == KeyKind::YesNo) return s.*d.intField == 0 || s.*d.intField == 1;
    if (!d.bounds) return true;
    const int32_t value = d.kind == KeyKind::Long ? s.*d.longField : s.*d.intField;
    return value >= d.bounds->min && value <= d.bounds->max;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const auto key = SettingsKey(data[0] % settings::kSettingsKeyCount);
    const size_t textLength = std::min<size_t>(data[1] % 80, size - 3);
    const uint8_t failure = data[2];
    const std::string text(reinterpret_cast<const char*>(data) + 3, textLength);
    const std::string original(reinterpret_cast<const char*>(data) + 3 + textLength,
                               size - 3 - textLength);

    Settings live;
    Settings snapshot;
    SettingsFile file(settings::SettingsFilePath{workDirectory() + "/yulmr.INI"}, live, snapshot);
    injection = Injection{};
    injection.call = Injection::Call(failure & 3);
    injection.failAt = (failure >> 2) & 7;
    if (failure & 0x80) {
        createDefaultFile(file, (failure & 0x40) != 0);
        return 0;
    }
    const Injection armed = injection;
    injection.call = Injection::None;
    {
        std::ofstream out(file.settingsPath(), std::ios::binary | std::ios::trunc);
        out << original;
    }

    check(file.load(), "load returns true");
    // An empty file holds nothing to keep: it becomes the default file.
    const std::string loaded =
        original.empty() ? dosText(SettingsFile::defaultContent()) : original;
    check(readAll(file.settingsPath()) == loaded, "load leaves the file alone");
    for (const settings::KeyDescription& d : settings::kKeyTable)
        check(withinRange(live, d), "loaded values lie within their bounds");
    std::string value;
    if (file.findValue(key, value)) check(value.size() <= IniFile::kValueLength, "value length");

    const std::vector<std::string> before = pieces(textMode(loaded));
    size_t hit = 0;
    while (hit < before.size() && !isKeyLine(before[hit], key)) ++hit;

    injection = armed;
    const bool replaced = file.updateKey(key, text);
    injection.call = Injection::None;
    const std::string after = readAll(file.settingsPath());
    check(!temporaryFilesLeft(workDirectory()), "no temporary file is left");
    if (hit == before.size()) {
        check(!replaced, "an absent key replaces nothing");
        check(after == loaded, "an absent key leaves the file byte for byte");
        return 0;
    }
    if (!replaced) {
        check(injection.failed, "a present key is replaced");
        check(after == loaded, "a failed update leaves the old file whole");
        return 0;
    }

    std::string line = before[hit].substr(0, before[hit].find('=') + 1);
    line +=
        text.substr(0, text.find('\n')).substr(0, IniFile::kRewrittenLineLength - 1 - line.size());
    line += '\n';
    check(line.size() <= IniFile::kRewrittenLineLength, "the rewritten line fits");
    std::string expected;
    for (size_t i = 0; i < before.size(); ++i) expected += i == hit ? line : before[i];
    check(textMode(after) == expected, "only the one value changed");
    for (size_t i = 0; i < after.size(); ++i)
        if (after[i] == '\n') check(i > 0 && after[i - 1] == '\r', "lines end in CR LF");
    return 0;
}
