/*
 * Detects changes by comparing snapshots of the directory's file metadata, without reading
 * contents. load sets the baseline in stored_, and storeIfChanged saves the whole directory when a
 * new snapshot differs from it.
 */
#include "hosts/web/directory_storage.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "hosts/web/page_calls.h"

namespace hosts {

bool DirectoryStorage::Entry::operator==(const Entry& other) const {
    return name == other.name && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

DirectoryStorage::DirectoryStorage(std::string directory) : directory_(std::move(directory)) {
    mkdir(directory_.c_str(), 0777);
}

void DirectoryStorage::load() {
    yulemere_storage_load(directory_.c_str());
    // Taken after the load, so that the files just loaded do not count as changes.
    stored_ = look();
}

void DirectoryStorage::storeIfChanged() {
    std::vector<Entry> now = look();
    if (now == stored_) return;
    yulemere_storage_save(directory_.c_str());
    // This snapshot predates the save, so a later write still shows as a difference next time.
    stored_ = std::move(now);
}

// The regular files, by name.
std::vector<DirectoryStorage::Entry> DirectoryStorage::look() const {
    std::vector<Entry> entries;
    DIR* dir = opendir(directory_.c_str());
    if (!dir) return entries;
    while (const dirent* found = readdir(dir)) {
        struct stat status {};
        const std::string path = directory_ + "/" + found->d_name;
        if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
        entries.push_back({found->d_name, status.st_ino, status.st_size, status.st_mtim});
    }
    closedir(dir);
    // readdir promises no order, and the vectors compare entry by entry: unsorted, the same files
    // could look changed.
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return entries;
}

}  // namespace hosts
