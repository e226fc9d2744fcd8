#include "settings/ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "pc/file_access.h"
#include "pc/runtime_text.h"
#include "pc/unique_file.h"

namespace settings {

namespace {

char upperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (upperAscii(a[i]) != upperAscii(b[i])) return false;
    return true;
}

std::string_view trimTrailingSpaces(std::string_view text) {
    const size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

// The drive and directory of a path, ending in its slash; a bare name leaves
// the current directory.
std::string directoryOf(std::string_view path) {
    const dos::PathParts parts = dos::fnsplit(path);
    return parts.drive + parts.dir;
}

// What the names of the lock and temporary files beside a settings file begin
// with: the file's path without its extension, unless that extension is one
// of theirs.
std::string sideFileStem(std::string_view settingsPath) {
    const dos::PathParts parts = dos::fnsplit(settingsPath);
    std::string stem = parts.drive + parts.dir + parts.name;
    if (sameIgnoringCase(parts.ext, ".LCK") || sameIgnoringCase(parts.ext, ".TMP"))
        stem += parts.ext;
    return stem;
}

}  // namespace

IniFile::IniFile(const SettingsFilePath& file)
    : settingsPath_(file.path),
      temporaryPath_(file.path.empty() ? "" : sideFileStem(file.path) + ".TMP"),
      lock_(file.path.empty() ? "" : sideFileStem(file.path) + ".LCK"),
      writable_(file.writable) {}

std::string IniFile::settingsDirectory() const {
    return directoryOf(settingsPath_);
}

IniFile::~IniFile() {
    closeStream();
}

bool IniFile::beginBatch() {
    if (!openForReading()) return false;
    batchOpen_ = 1;
    return true;
}

void IniFile::endBatch() {
    closeStream();
    batchOpen_ = 0;
}

bool IniFile::matchKey(std::string_view piece, SettingsKey key) {
    const size_t equals = piece.find('=');
    if (equals == std::string_view::npos) return false;
    return sameIgnoringCase(trimTrailingSpaces(piece.substr(0, equals)), keyName(key));
}

bool IniFile::findValue(SettingsKey key, std::string& value) {
    if (!openForReading()) return false;
    bool found = false;
    std::string piece;
    while (readPiece(piece)) {
        if (!matchKey(piece, key)) continue;
        std::string_view rest = std::string_view(piece).substr(piece.find('=') + 1);
        const size_t start = rest.find_first_not_of(' ');
        // Nothing but spaces after "=" and no line end: the key counts as
        // missing, and the search ends here.
        if (start == std::string_view::npos) break;
        rest.remove_prefix(start);
        if (!rest.empty() && rest.back() == '\n') rest.remove_suffix(1);
        value.assign(trimTrailingSpaces(rest).substr(0, kValueLength));
        found = true;
        break;
    }
    if (!batchOpen_) closeStream();
    return found;
}

bool IniFile::readLong(SettingsKey key, int32_t& value) {
    std::string text;
    if (!findValue(key, text)) return false;
    value = dos::atol(text.c_str());
    return true;
}

bool IniFile::readInt(SettingsKey key, int16_t& value) {
    std::string text;
    if (!findValue(key, text)) return false;
    value = int16_t(uint16_t(dos::atol(text.c_str())));
    return true;
}

bool IniFile::readYesNo(SettingsKey key, Flag& value) {
    std::string text;
    if (!findValue(key, text)) return false;
    const char first = text.empty() ? 'N' : upperAscii(text.front());
    if (first == 'Y') value = 1;
    if (first == 'N') value = 0;
    return true;
}

bool IniFile::updateKey(SettingsKey key, std::string_view text) {
    batchOpen_ = 0;  // so that the file is opened afresh, from its start
    if (settingsPath_.empty() || !writable_ || writesStopped_) return false;
    // Checked before the lock, so that nothing at all is made beside a file
    // that is refused.
    if (refused()) return false;
    const FileLock::Scope lock(lock_);
    if (!mayWrite(lock.held())) return false;
    removeLeftTemporaryFiles(lock);
    // A text with a line end in it would add lines: only its first line is used.
    text = text.substr(0, text.find('\n'));
    for (;;) {
        const Rewrite done = rewriteKey(key, text);
        if (done != Rewrite::LockMoved) return done == Rewrite::Done;
        // Read again under the new lock: another run may have saved meanwhile.
        if (!lock_.retake()) return mayWrite(false);
    }
}

IniFile::Rewrite IniFile::rewriteKey(SettingsKey key, std::string_view text) {
    if (!openForReading()) return Rewrite::Failed;

    struct stat status {};
    std::optional<mode_t> mode;
    if (::fstat(fileno(file_), &status) == 0) mode = status.st_mode & 07777;

    bool replaced = false;
    std::string content, piece;
    while (readPiece(piece)) {
        if (replaced || !matchKey(piece, key)) {
            content += piece;
            continue;
        }
        // kept: only the piece is rewritten; the rest of a line longer than a
        // piece stays behind as a line of its own.
        std::string line = piece.substr(0, piece.find('=') + 1);
        line.append(text.substr(0, kRewrittenLineLength - 1 - line.size()));
        line.push_back('\n');
        content += line;
        replaced = true;
    }
    const bool whole = readWhole();
    const bool tooLarge = bytesRead_ >= kMaxFileSize;
    closeStream();
    if (!whole) {
        reportUnsaved(settingsPath_ + (tooLarge ? " is larger than 1 MiB, too large to be rewritten"
                                                : " cannot be read whole"));
        return Rewrite::Failed;
    }
    return replaced ? replaceFile(content, mode) : Rewrite::Failed;
}

void IniFile::writeLong(SettingsKey key, int32_t value) {
    updateKey(key, dos::ltoa(value, 10));
}

void IniFile::writeInt(SettingsKey key, int16_t value) {
    updateKey(key, dos::itoa(value, 10));
}

void IniFile::writeYesNo(SettingsKey key, Flag value) {
    updateKey(key, value == 1 ? "y" : "n");
}

void IniFile::writeText(SettingsKey key, std::string_view text) {
    updateKey(key, text);
}

void IniFile::recordError(std::string_view text) {
    writeText(SettingsKey::errors, text);
}

void IniFile::clampInt(int16_t& field, int16_t min, int16_t max) {
    if (field < min)
        field = min;
    else if (field > max)
        field = max;
}

void IniFile::clampLong(int32_t& field, int32_t min, int32_t max) {
    if (field < min)
        field = min;
    else if (field > max)
        field = max;
}

void IniFile::clampFlag(Flag& field) {
    clampInt(field, 0, 1);
}

bool IniFile::settingsFileExists() const {
    struct stat status {};
    if (::stat(settingsPath_.c_str(), &status) != 0) return false;
    return !(S_ISREG(status.st_mode) && status.st_size == 0);
}

bool IniFile::openStream() {
    closeStream();
    // Without blocking: opening a FIFO for reading would wait for a writer.
    const int fd = pc::openRegularFile(settingsPath_, /*create=*/false);
    if (fd < 0) {
        refused();  // a socket cannot be opened at all
        return false;
    }
    file_ = ::fdopen(fd, "rb");
    if (file_ == nullptr) ::close(fd);
    bytesRead_ = 0;
    return file_ != nullptr;
}

bool IniFile::createFile(std::string_view content) {
    if (settingsPath_.empty() || !writable_ || writesStopped_ || refused()) return false;
    const FileLock::Scope lock(lock_);
    if (!mayWrite(lock.held())) return false;
    removeLeftTemporaryFiles(lock);
    for (;;) {
        // Two first runs at once: the one that comes second keeps the other's file.
        if (settingsFileExists()) return true;
        const Rewrite done = replaceFile(content, std::nullopt);
        if (done != Rewrite::LockMoved) return done == Rewrite::Done;
        if (!lock_.retake()) return mayWrite(false);
    }
}

// Built in memory and put in place whole: until the rename the settings file
// is untouched, and on any failure the temporary file is removed.
// The lock is checked last, just before the rename: a lock file deleted or
// replaced meanwhile (by a user, or a cleaner that took it for stale) lets
// another run lock a new one and save, and this file would undo that save.
IniFile::Rewrite IniFile::replaceFile(std::string_view content, std::optional<mode_t> mode) {
    pc::UniqueFile temporary = pc::createUniqueFile(temporaryPath_);
    if (temporary.isOpen() && mode) temporary.setMode(*mode);
    bool lockMoved = false;
    const auto stillLocked = [&] {
        lockMoved = !lock_.heldAtPath();
        return !lockMoved;
    };
    if (temporary.isOpen() &&
        temporary.commitOver(dos::textModeBytes(content), settingsPath_, stillLocked))
        return Rewrite::Done;
    if (lockMoved) return Rewrite::LockMoved;
    reportUnsaved("cannot rewrite " + settingsPath_ + " (" + std::strerror(errno) + ")", false);
    return Rewrite::Failed;
}

bool IniFile::mayWrite(bool lockHeld) {
    if (writesStopped_) return false;
    if (lockHeld) return true;
    writesStopped_ = true;
    const std::string seconds = std::to_string(FileLock::kMaxWaitMilliseconds / 1000) + " seconds";
    switch (lock_.failure()) {
        case FileLock::Failure::Busy:
            reportUnsaved("another run has held " + lock_.path() + " for " + seconds);
            break;
        case FileLock::Failure::Replaced:
            reportUnsaved(lock_.path() + " was deleted or replaced again and again for " + seconds);
            break;
        case FileLock::Failure::NoFailure:
        case FileLock::Failure::Unusable:
            reportUnsaved(lock_.path() + " cannot be used as a lock file");
            break;
    }
    return false;
}

void IniFile::reportUnsaved(const std::string& why, bool all) {
    if (unsavedReported_) return;
    unsavedReported_ = true;
    std::fprintf(stderr, "yulemere: %s: %s\n", why.c_str(),
                 all ? "this run's changes to the settings are not saved"
                     : "some of this run's changes to the settings, or all, are not saved");
}

bool IniFile::refused() {
    struct stat status {};
    if (::stat(settingsPath_.c_str(), &status) != 0 || S_ISREG(status.st_mode)) return false;
    if (!refusalReported_)
        std::fprintf(stderr,
                     "yulemere: %s is not a regular file: the default settings are used and "
                     "nothing is written there\n",
                     settingsPath_.c_str());
    refusalReported_ = true;
    return true;
}

void IniFile::removeLeftTemporaryFiles(const FileLock::Scope& lock) {
    // Only while holding the lock: every run that writes a temporary file
    // holds it until the file is renamed or removed.
    if (!lock.held() || leftFilesRemoved_) return;
    leftFilesRemoved_ = true;
    pc::removeLeftUniqueFiles(temporaryPath_);
}

void IniFile::closeStream() {
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
}

int IniFile::nextByte() {
    if (bytesRead_ >= kMaxFileSize) return EOF;
    const int c = std::getc(file_);
    if (c != EOF) ++bytesRead_;
    return c;
}

// Text mode as the DOS runtime reads it: a CR just before a line end is
// dropped, before the line is cut into pieces.
bool IniFile::readPiece(std::string& piece) {
    piece.clear();
    if (file_ == nullptr) return false;
    while (piece.size() < kPieceLength) {
        int c = nextByte();
        if (c == EOF) break;
        if (c == '\r') {
            const int next = nextByte();
            if (next == '\n') {
                c = '\n';
            } else if (next != EOF) {
                std::ungetc(next, file_);
                --bytesRead_;
            }
        }
        piece.push_back(char(c));
        if (c == '\n') break;
    }
    return !piece.empty();
}

bool IniFile::readWhole() {
    return file_ != nullptr && !std::ferror(file_) &&
           (bytesRead_ < kMaxFileSize || std::getc(file_) == EOF);
}

}  // namespace settings
