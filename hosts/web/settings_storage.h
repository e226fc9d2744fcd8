// The settings file kept in the browser's storage: the page's file system
// lives in memory only, so the file is loaded from the storage before the
// program starts and stored again after every rewrite, and a change
// survives a reload of the page.
#pragma once

#include <string>
#include <sys/types.h>
#include <time.h>

namespace hosts {

class SettingsStorage {
  public:
    // path: the file in the page's file system. Its directory is made here.
    explicit SettingsStorage(std::string path);

    // The stored file into the file system (nothing when none is stored).
    void load();
    // Stores the file when it was rewritten since the last look. Cheap: a
    // rewrite replaces the file, so its inode, size and time tell.
    void storeIfChanged();

  private:
    struct Seen {
        bool exists = false;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified{};
        bool operator==(const Seen& other) const;
    };
    Seen look() const;

    std::string path_;
    Seen stored_;
};

}  // namespace hosts
