// The program's settings file as a store of key=value lines: where the file
// and its temporary files are, finding one key's value, reading values as
// numbers or y/n flags, and replacing one key's value by copying the file
// through a temporary file. What the file holds and which keys are loaded
// and saved is left to the derived class.
//
// The file is a DOS text file: lines end in CR LF on disk. It is read in text
// mode (a CR before a line end is dropped, so LF-only files read the same) and
// written with CR LF line ends.
//
// Two runs may share the file (a screen-blanker run and a desktop run). Each
// rewrite reads the current file, writes a temporary file of its own and
// renames it over the settings file while it holds the lock on yulmr.LCK
// beside it, so that no run sees another's half-written file or undoes its
// update with an older copy. Reading needs no lock: the file is only ever
// replaced whole. A run that cannot have the lock writes nothing more and
// says so once on stderr, as it does when a rewrite fails.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "settings/file_lock.h"
#include "settings/settings.h"

namespace settings {

// The settings file, named by its path.
struct SettingsFilePath {
    std::string path;
    // False for a file this run may not write: it is read and left alone, and
    // nothing is made in its place.
    bool writable = true;
};

class IniFile {
  public:
    // Longest piece of a line taken by one read; the rest of a longer line is
    // the next piece, and every piece is treated as a line of its own.
    static constexpr size_t kPieceLength = 49;
    // Longest value handed back by findValue.
    static constexpr size_t kValueLength = 48;
    // Longest rewritten key line, its line end included.
    static constexpr size_t kRewrittenLineLength = 59;
    // No settings file is that large: reading stops there, and a file that
    // goes on beyond it is never rewritten (the rewrite would cut it).
    static constexpr size_t kMaxFileSize = 1024 * 1024;

    // The settings file at its path. Its lock file and temporary files stand
    // beside it, named after it: NAME.LCK and NAME.TMP.<pid>.<random> for
    // NAME.EXT (yulmr.LCK for yulmr.INI; NAME.EXT.LCK and so on when EXT
    // itself is .LCK or .TMP). An empty path names no file: nothing is read
    // or written.
    explicit IniFile(const SettingsFilePath& file);
    virtual ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    // Makes sure the settings file is open for reading. While a batch is open it
    // returns true at once and leaves the file and its read position alone.
    virtual bool openForReading() = 0;
    // Reads every persistent value into its record.
    virtual bool load() = 0;
    // Writes back the values that changed.
    virtual void save() = 0;
    virtual void setDefaults() = 0;
    // Remembers the values as loaded, for save to compare against.
    virtual void takeSnapshot() = 0;

    // Keeps the file open across lookups. kept: the file is never rewound inside a
    // batch: keys must be asked for in the order in which they stand in it.
    bool beginBatch();
    void endBatch();

    // A piece is a key line for key when the text before its first "=", with
    // trailing spaces removed, equals the key's name without regard to case.
    static bool matchKey(std::string_view piece, SettingsKey key);

    // The key's value without leading and trailing spaces, at most kValueLength
    // characters. False when the file cannot be opened or the key is missing.
    bool findValue(SettingsKey key, std::string& value);

    // Each reader leaves its destination unchanged when the key is not found.
    // Numbers convert as the runtime's atol does; readInt keeps the low 16 bits.
    bool readLong(SettingsKey key, int32_t& value);
    bool readInt(SettingsKey key, int16_t& value);
    // Y or y gives 1; N, n or an empty value gives 0; any other first character
    // leaves the flag as it was (the key still counts as found).
    bool readYesNo(SettingsKey key, Flag& value);

    // Replaces the value of the first key line for key by text, through a
    // temporary file, which then takes the settings file's place in one step.
    // kept: a key the file lacks is never added: the file stays as it was. True when
    // the settings file was replaced; on any failure it is left as it was.
    // Temporary files that runs which have ended left behind are removed.
    bool updateKey(SettingsKey key, std::string_view text);
    void writeLong(SettingsKey key, int32_t value);
    void writeInt(SettingsKey key, int16_t value);
    // "y" for 1, "n" for every other value.
    void writeYesNo(SettingsKey key, Flag value);
    void writeText(SettingsKey key, std::string_view text);
    // Keeps the message of a fatal error under the errors key.
    void recordError(std::string_view text);

    static void clampInt(int16_t& field, int16_t min, int16_t max);
    static void clampLong(int32_t& field, int32_t min, int32_t max);
    static void clampFlag(Flag& field);

    const std::string& settingsPath() const { return settingsPath_; }
    // The stem of the temporary files: each rewrite writes its own, named by
    // the stem, the run's pid and six random letters or digits.
    const std::string& temporaryPath() const { return temporaryPath_; }
    const std::string& lockPath() const { return lock_.path(); }
    // The settings file's directory: ends in a slash, or is empty when the
    // path names no directory.
    std::string settingsDirectory() const;

  protected:
    bool batchOpen() const { return batchOpen_ != 0; }
    // Whether there is a settings file to read. An empty file holds nothing
    // to keep and counts as missing; anything that is not a regular file
    // counts as present, and is then refused by openStream.
    bool settingsFileExists() const;
    // Opens the settings file for reading from its start, closing any stream
    // held before. Anything that is not a regular file (FIFO, device, socket,
    // directory) is refused without blocking on it, with one line on stderr.
    bool openStream();
    // Writes content as the settings file, whole or not at all, unless
    // another run has written one meanwhile.
    bool createFile(std::string_view content);

  private:
    void closeStream();
    // Says once on stderr that the settings file is refused. True when the
    // path names something that is not a regular file.
    bool refused();
    // Whether this run may write now: the file is writable, no earlier
    // failure to lock stopped the writes, and the lock is held. Says once on
    // stderr when the lock cannot be had, and stops every later write.
    bool mayWrite(bool lockHeld);
    // Says once on stderr that this run's changes are not (all) saved, and why.
    void reportUnsaved(const std::string& why, bool all = true);
    // How a rewrite under the lock ended. LockMoved: the lock file at the
    // path is no longer the one locked, and nothing was replaced.
    enum class Rewrite { Done, Failed, LockMoved };
    // Under the lock: reads the file and replaces the first key line for key.
    Rewrite rewriteKey(SettingsKey key, std::string_view text);
    // Writes content (with "\n" line ends) as the settings file.
    Rewrite replaceFile(std::string_view content, std::optional<mode_t> mode);
    // Under the lock: the temporary files of runs that have ended, once.
    void removeLeftTemporaryFiles(const FileLock::Scope& lock);
    int nextByte();
    // One piece of the settings file in text mode; false at the end of it, or
    // at kMaxFileSize.
    bool readPiece(std::string& piece);
    // Whether the whole file was read: no read error and nothing beyond
    // kMaxFileSize.
    bool readWhole();

    std::FILE* file_ = nullptr;
    size_t bytesRead_ = 0;
    int16_t batchOpen_ = 0;
    std::string settingsPath_;
    std::string temporaryPath_;
    FileLock lock_;
    bool writable_ = true;
    bool writesStopped_ = false;
    bool refusalReported_ = false;
    bool unsavedReported_ = false;
    bool leftFilesRemoved_ = false;
};

}  // namespace settings
