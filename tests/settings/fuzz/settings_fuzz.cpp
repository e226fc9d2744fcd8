// Fuzzes the settings file reader, the rewrite of one key, the save of a
// changed record and the creation of the default file, with failures of
// write, fsync and rename injected, the lock held by another process (for a
// while, or past the wait), the lock file unusable, and temporary files of
// ended and of running runs beside the file.
//
// Input: the key's name and a line end, one byte giving the length of the
// new value, one byte choosing the failure, one byte choosing the scene, the
// value, then the file's bytes. A seed names its key, so that a key added to
// the table leaves every seed on its own key; a name that is no key (as the
// fuzzer's changes make) picks one by the sum of its bytes. Checks that loading neither crashes nor
// touches the file (an empty one becomes the default file) and leaves every
// bounded field in range, and that an update changes nothing but the one
// value: the file read in text mode is the same before and after except for
// the first key line of the key, and is left byte for byte as it was when no
// line carries the key, the update failed or the lock could not be had. A
// save writes back what the record holds. No temporary file of the run is
// ever left behind, those of ended runs are removed and those of running
// ones kept.
//
// The failure byte: bits 0-1 the call that fails (0 none, 1 write, 2 fsync,
// 3 rename), bits 2-4 which of those calls fails (0 the first); bit 7 drives
// the creation of the default file instead, over an empty file when bit 6 is
// set and where there is none otherwise.
//
// The scene byte: bits 0-1 the lock (0 free, 1 held by another process that
// lets go after 150 ms times bits 2-5 of waiting, 2 held throughout, 3 the
// lock file a directory); bit 6 a save of the record, with the fields the
// value's bytes change, instead of the update; bit 7 temporary files of an
// ended run and of a running one planted beside the file first.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "device/wrapping.h"
#include "pc/runtime_text.h"
#include "settings/settings_file.h"
#include "support/files.h"
#include "support/temp_dir.h"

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

// Time stands still for the lock's wait unless it sleeps: each sleep moves
// this clock on at once, and lets the other process go when its time comes.
struct VirtualClock {
    bool active = false;
    long nowMs = 0;
    long releaseAtMs = -1;  // when the other process lets go of the lock
};
VirtualClock virtualClock;

void releaseLockHolder();

extern "C" {
ssize_t __real_write(int fd, const void* buffer, size_t count);
int __real_fsync(int fd);
int __real_rename(const char* from, const char* to);
int __real_clock_gettime(clockid_t clock, timespec* now);
int __real_nanosleep(const timespec* pause, timespec* left);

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
int __wrap_clock_gettime(clockid_t clock, timespec* now) {
    if (!virtualClock.active || clock != CLOCK_MONOTONIC) return __real_clock_gettime(clock, now);
    now->tv_sec = virtualClock.nowMs / 1000;
    now->tv_nsec = (virtualClock.nowMs % 1000) * 1'000'000;
    return 0;
}
int __wrap_nanosleep(const timespec* pause, timespec* left) {
    if (!virtualClock.active) return __real_nanosleep(pause, left);
    virtualClock.nowMs += std::max(1L, long(pause->tv_sec) * 1000 + pause->tv_nsec / 1'000'000);
    if (virtualClock.releaseAtMs >= 0 && virtualClock.nowMs >= virtualClock.releaseAtMs) {
        virtualClock.releaseAtMs = -1;
        releaseLockHolder();
    }
    return 0;
}
}

namespace {

using settings::IniFile;
using settings::Settings;
using settings::SettingsFile;
using settings::SettingsKey;

// One directory for the whole run (under TMPDIR, in memory where the test
// says so), removed at exit.
const std::string& workDirectory() {
    static const test_support::TempDir directory("yulmr-fuzz-");
    static const std::string path = directory.path().string();
    return path;
}

void check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "check failed: %s\n", what);
    std::abort();
}

std::string readAll(const std::string& path) {
    return test_support::readFile(path).value_or("");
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
    return dos::textModeBytes(text);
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
        test_support::writeFile(path, "");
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

// Another process that holds the lock file's lock when told to: a run of
// the program elsewhere. Started once; it ends when the fuzzer does.
class LockHolder {
  public:
    explicit LockHolder(const std::string& lockPath) {
        int commands[2], answers[2];
        if (pipe(commands) != 0 || pipe(answers) != 0) std::abort();
        pid_ = fork();
        if (pid_ < 0) std::abort();
        if (pid_ == 0) {
            close(commands[1]);
            close(answers[0]);
            serve(lockPath, commands[0], answers[1]);
        }
        close(commands[0]);
        close(answers[1]);
        commands_ = commands[1];
        answers_ = answers[0];
    }
    pid_t pid() const { return pid_; }
    void hold() { ask('L'); }
    void release() { ask('U'); }

  private:
    [[noreturn]] static void serve(const std::string& lockPath, int commands, int answers) {
        int fd = -1;
        char command = 0;
        while (read(commands, &command, 1) == 1) {
            if (fd < 0) fd = open(lockPath.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
            if (fd < 0 || flock(fd, command == 'L' ? LOCK_EX : LOCK_UN) != 0) _exit(1);
            if (__real_write(answers, "k", 1) != 1) _exit(1);
        }
        _exit(0);
    }
    void ask(char command) {
        char answer = 0;
        // Past the injected failures, which are the program's alone.
        if (__real_write(commands_, &command, 1) != 1 || read(answers_, &answer, 1) != 1)
            check(false, "the lock holder answers");
    }

    pid_t pid_ = -1;
    int commands_ = -1, answers_ = -1;
};

LockHolder& lockHolder() {
    static LockHolder holder(workDirectory() + "/yulmr.LCK");
    return holder;
}

// A pid that no process has any more: a child that has ended.
pid_t endedPid() {
    static const pid_t pid = [] {
        const pid_t child = fork();
        if (child == 0) _exit(0);
        waitpid(child, nullptr, 0);
        return child;
    }();
    return pid;
}

// What stands in the way of the update or save, for as long as it runs.
class Scene {
  public:
    enum Lock { Free, HeldForAWhile, HeldThroughout, Unusable };  // bits 0-1 of the byte

    Scene(uint8_t byte, const SettingsFile& file)
        : lock_(Lock(byte & 3)),
          holdMs_(150 * ((byte >> 2) & 15)),
          planted_((byte & 0x80) != 0),
          lockPath_(file.lockPath()),
          stem_(file.temporaryPath()) {}

    // Whether this run may have the lock: free, or let go within the wait.
    bool lockFree() const {
        return lock_ == Free ||
               (lock_ == HeldForAWhile && holdMs_ <= settings::FileLock::kMaxWaitMilliseconds);
    }

    // cleanedBefore: the run already removed what ended runs left (it made
    // the default file), which it does once.
    void begin(bool cleanedBefore) {
        cleanedBefore_ = cleanedBefore;
        if (planted_) {
            test_support::writeFile(leftName(), "left by a killed run");
            test_support::writeFile(runningName(), "a run that goes on");
        }
        if (lock_ == HeldForAWhile || lock_ == HeldThroughout) lockHolder().hold();
        if (lock_ == HeldForAWhile) virtualClock.releaseAtMs = holdMs_;
        if (lock_ == Unusable) {
            close(open(lockPath_.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666));
            check(__real_rename(lockPath_.c_str(), (lockPath_ + ".real").c_str()) == 0 &&
                      mkdir(lockPath_.c_str(), 0700) == 0,
                  "a directory takes the lock file's place");
        }
        virtualClock.active = true;
        virtualClock.nowMs = 0;
    }

    // triedToWrite: whether the run asked for the lock at all.
    void end(bool triedToWrite = true) {
        virtualClock.active = false;
        check(virtualClock.nowMs <= settings::FileLock::kMaxWaitMilliseconds + 1,
              "one wait for the lock at most");
        if (lock_ == HeldThroughout || virtualClock.releaseAtMs >= 0) lockHolder().release();
        virtualClock.releaseAtMs = -1;
        if (lock_ == Unusable) {
            check(rmdir(lockPath_.c_str()) == 0 &&
                      __real_rename((lockPath_ + ".real").c_str(), lockPath_.c_str()) == 0,
                  "the lock file is put back");
        }
        if (!planted_) return;
        check(access(runningName().c_str(), F_OK) == 0, "a running run's file is kept");
        if (lockFree() && triedToWrite && !cleanedBefore_)
            check(access(leftName().c_str(), F_OK) != 0, "an ended run's file goes");
        unlink(runningName().c_str());
        unlink(leftName().c_str());
    }

  private:
    std::string leftName() const { return stem_ + "." + std::to_string(endedPid()) + ".Left00"; }
    std::string runningName() const {
        return stem_ + "." + std::to_string(lockHolder().pid()) + ".Going0";
    }

    Lock lock_;
    long holdMs_;
    bool planted_;
    bool cleanedBefore_ = false;
    std::string lockPath_;
    std::string stem_;
};

// Whether load found every key: a record that starts out otherwise reads the
// same.
bool everyKeyFound(const std::string& path) {
    Settings a, aSnapshot, b, bSnapshot;
    for (const settings::KeyDescription& d : settings::kKeyTable) {
        if (d.kind == settings::KeyKind::Long) b.*d.longField = a.*d.longField ^ 0x5A5A;
        if (d.kind == settings::KeyKind::Int || d.kind == settings::KeyKind::YesNo)
            b.*d.intField = int16_t(a.*d.intField ^ 0x5A);
    }
    // A file that cannot be read leaves the snapshots as they start.
    aSnapshot = a;
    bSnapshot = b;
    SettingsFile(settings::SettingsFilePath{path}, a, aSnapshot).load();
    SettingsFile(settings::SettingsFilePath{path}, b, bSnapshot).load();
    return aSnapshot == bSnapshot;
}

// The record's fields that the bytes change, each within its bounds.
void changeFields(Settings& s, const std::string& bytes) {
    size_t at = 0;
    for (const settings::KeyDescription& d : settings::kKeyTable) {
        if (d.kind == settings::KeyKind::Text) continue;
        if (at >= bytes.size()) return;
        const uint8_t byte = uint8_t(bytes[at++]);
        if ((byte & 1) == 0) continue;
        if (d.kind == settings::KeyKind::YesNo) {
            s.*d.intField = int16_t(1 - s.*d.intField);
        } else if (!d.bounds) {
            // Unbounded: the sum wraps past the value's range.
            s.*d.longField = device::wrapAdd(s.*d.longField, int32_t(byte) * 37 - 4000);
        } else {
            const int32_t value =
                d.bounds->min + int32_t(byte) % (d.bounds->max - d.bounds->min + 1);
            if (d.kind == settings::KeyKind::Long) s.*d.longField = value;
            if (d.kind == settings::KeyKind::Int) s.*d.intField = int16_t(value);
        }
    }
}

// A key that stands twice is rewritten where it stands first, but a batch
// may have read it further on.
bool eachKeyOnce(const std::string& bytes) {
    const std::vector<std::string> all = pieces(textMode(bytes));
    for (size_t k = 0; k < settings::kSettingsKeyCount; ++k) {
        int lines = 0;
        for (const std::string& piece : all) lines += isKeyLine(piece, SettingsKey(k)) ? 1 : 0;
        if (lines > 1) return false;
    }
    return true;
}

// Every line's first "=" near its start: a rewritten key line then stays
// one piece.
bool shortKeyParts(const std::string& text) {
    size_t length = 0;
    bool equalsSeen = false;
    for (const char c : text) {
        if (c == '\n') {
            length = 0;
            equalsSeen = false;
            continue;
        }
        ++length;
        if (c == '=' && !equalsSeen && length > 30) return false;
        equalsSeen = equalsSeen || c == '=';
    }
    return true;
}

// The key of that name, or for another name the key its bytes' sum picks.
SettingsKey keyNamed(std::string_view name) {
    unsigned sum = 0;
    for (const settings::KeyDescription& d : settings::kKeyTable)
        if (d.name == name) return d.key;
    for (char c : name) sum += uint8_t(c);
    return SettingsKey(sum % settings::kSettingsKeyCount);
}

}  // namespace

void releaseLockHolder() {
    lockHolder().release();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* wholeInput, size_t wholeSize) {
    const std::string_view input(reinterpret_cast<const char*>(wholeInput), wholeSize);
    const size_t nameEnd = input.find('\n');
    if (nameEnd == std::string_view::npos || nameEnd > 32) return 0;
    const SettingsKey key = keyNamed(input.substr(0, nameEnd));
    const uint8_t* data = wholeInput + nameEnd + 1;
    const size_t size = wholeSize - nameEnd - 1;
    constexpr size_t kHeader = 3;
    if (size < kHeader) return 0;
    const size_t textLength = std::min<size_t>(data[0] % 80, size - kHeader);
    const uint8_t failure = data[1];
    const uint8_t sceneByte = data[2];
    const std::string text(reinterpret_cast<const char*>(data) + kHeader, textLength);
    const std::string original(reinterpret_cast<const char*>(data) + kHeader + textLength,
                               size - kHeader - textLength);

    Settings live;
    Settings snapshot;
    SettingsFile file(settings::SettingsFilePath{workDirectory() + "/yulmr.INI"}, live, snapshot);
    lockHolder();  // started before the first file is written
    injection = Injection{};
    injection.call = Injection::Call(failure & 3);
    injection.failAt = (failure >> 2) & 7;
    if (failure & 0x80) {
        createDefaultFile(file, (failure & 0x40) != 0);
        return 0;
    }
    const Injection armed = injection;
    injection.call = Injection::None;
    test_support::writeFile(file.settingsPath(), original);

    check(file.load(), "load returns true");
    // An empty file holds nothing to keep: it becomes the default file.
    const std::string loaded =
        original.empty() ? dosText(SettingsFile::defaultContent()) : original;
    check(readAll(file.settingsPath()) == loaded, "load leaves the file alone");
    for (const settings::KeyDescription& d : settings::kKeyTable)
        check(withinRange(live, d), "loaded values lie within their bounds");
    std::string value;
    if (file.findValue(key, value)) check(value.size() <= IniFile::kValueLength, "value length");

    Scene scene(sceneByte, file);
    if (sceneByte & 0x40) {
        const bool wellFormed = shortKeyParts(textMode(loaded)) && eachKeyOnce(loaded) &&
                                everyKeyFound(file.settingsPath());
        changeFields(live, text);
        injection = armed;
        scene.begin(original.empty());
        file.save();
        scene.end(live != snapshot);
        injection.call = Injection::None;
        check(!temporaryFilesLeft(workDirectory()), "no temporary file is left");
        if (!scene.lockFree()) {
            check(readAll(file.settingsPath()) == loaded, "a save without the lock writes nothing");
        } else if (wellFormed && !injection.failed) {
            Settings again, againSnapshot;
            SettingsFile(settings::SettingsFilePath{file.settingsPath()}, again, againSnapshot)
                .load();
            check(again == live, "a save writes back what the record holds");
        }
        return 0;
    }

    const std::vector<std::string> before = pieces(textMode(loaded));
    size_t hit = 0;
    while (hit < before.size() && !isKeyLine(before[hit], key)) ++hit;

    injection = armed;
    scene.begin(original.empty());
    const bool replaced = file.updateKey(key, text);
    // Once the lock could not be had, no later write of the run is tried.
    const bool again = !scene.lockFree() && file.updateKey(key, text);
    scene.end();
    injection.call = Injection::None;
    const std::string after = readAll(file.settingsPath());
    check(!temporaryFilesLeft(workDirectory()), "no temporary file is left");
    if (!scene.lockFree()) {
        check(!replaced && !again, "nothing is replaced without the lock");
        check(after == loaded, "without the lock the file stays byte for byte");
        return 0;
    }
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
