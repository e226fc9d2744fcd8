// The program's directory kept in the browser's storage, as a disk would
// keep it: the page's file system lives in memory only, so the directory's
// files (the settings file among them) are loaded from the storage before the
// program starts and stored again after every change, and a change survives
// a reload of the page.
#pragma once

#include <sys/types.h>
#include <time.h>

#include <string>
#include <vector>

namespace hosts {

class DirectoryStorage {
  public:
    // directory: a path in the page's file system, made here.
    explicit DirectoryStorage(std::string directory);

    // The stored files into the directory (nothing when none are stored).
    void load();
    // Stores the directory when a file in it was written, replaced, added or
    // removed since the last look. Cheap: a look reads only names and times.
    void storeIfChanged();

  private:
    struct Entry {
        std::string name;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified{};
        bool operator==(const Entry& other) const;
    };
    std::vector<Entry> look() const;

    std::string directory_;
    std::vector<Entry> stored_;
};

}  // namespace hosts
