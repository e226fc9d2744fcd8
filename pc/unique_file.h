// Files that take another file's place in one step: each is created under a
// name of its own beside the file it will replace, stem.<pid>.<six letters or
// digits>, so that two runs at once never write the same file; the pid in the
// name tells a later run whether the file was left behind by a run that ended.
// Its whole content is then written, flushed to disk and renamed over the
// file it replaces (commitOver): a reader sees the old file or the new one,
// never a part, and a crash leaves one of the two.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

namespace pc {

// A created file, removed when it is destroyed before commitOver put it in
// place.
class UniqueFile {
  public:
    UniqueFile() = default;
    ~UniqueFile();
    UniqueFile(UniqueFile&& other) noexcept;
    UniqueFile& operator=(UniqueFile&& other) noexcept;
    UniqueFile(const UniqueFile&) = delete;
    UniqueFile& operator=(const UniqueFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    // Gives the file exactly mode, as the file it replaces has it.
    void setMode(mode_t mode) const;
    const std::string& path() const { return path_; }

    // Writes bytes as the whole file, flushes it to disk, closes it, renames
    // it over target and flushes target's folder. On any failure the file is
    // removed, target is left as it was and false is returned, with errno
    // saying why. Either way the file is done with. mayReplace, when given,
    // is asked last, just before the rename: false from it removes the file
    // and leaves target as it was.
    bool commitOver(std::string_view bytes, const std::string& target,
                    const std::function<bool()>& mayReplace = {});
    // The same for a file whose content was written through fd() already.
    bool commitWritten(const std::string& target, const std::function<bool()>& mayReplace = {});
    // Open for writing and seeking, for content written as it is made (a
    // recording); -1 when not open.
    int fd() const { return fd_; }

  private:
    friend UniqueFile createUniqueFile(const std::string& stem, mode_t mode);
    void discard();

    int fd_ = -1;  // open for writing; -1 when no file could be created
    std::string path_;
};

// Creates a new, empty file named stem.<pid>.<random>, exclusively and never
// through a link, with mode as the umask leaves it, but always readable and
// writable by its owner. Not open when no file could be created (errno says
// why).
UniqueFile createUniqueFile(const std::string& stem, mode_t mode = 0666);

// Where a file that replaces path goes: path itself, or the file a link
// there points to, so that the link stays. False for anything but a regular
// file or a new name (a device, a FIFO, a folder, a link to nothing):
// renaming over it would put a file in its place.
bool replacementTarget(const std::string& path, std::string& target);

// The file that is to replace target, made beside it (stem target.tmp) with
// target's mode when target exists; what killed runs left there goes first.
UniqueFile createReplacementOf(const std::string& target);

// Whether name (without its folder) is one that createUniqueFile gives for a
// stem whose last part is stemName; pid is the run that made it.
bool isUniqueFileName(const std::string& name, const std::string& stemName, pid_t& pid);

// Removes the regular files of stem's pattern whose run has ended. Only files
// of that pattern are touched, and none of a run that still exists.
void removeLeftUniqueFiles(const std::string& stem);

}  // namespace pc
