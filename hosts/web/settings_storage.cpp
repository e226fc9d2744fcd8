/*
 * Watches a single file by its metadata and saves it when that differs from the last look. load
 * must come before the first storeIfChanged, or a file already there counts as new.
 */
#include "hosts/web/settings_storage.h"

#include <sys/stat.h>

#include "hosts/web/page_calls.h"

namespace hosts {

bool SettingsStorage::Seen::operator==(const Seen& other) const {
    return exists == other.exists && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

SettingsStorage::SettingsStorage(std::string path) : path_(std::move(path)) {
    size_t slash = path_.rfind('/');
    // Makes only the last directory of the path; a bare name or a file in the root needs none.
    if (slash != std::string::npos && slash > 0) mkdir(path_.substr(0, slash).c_str(), 0777);
}

void SettingsStorage::load() {
    yulemere_storage_load(path_.c_str());
    stored_ = look();
}

void SettingsStorage::storeIfChanged() {
    Seen now = look();
    if (now == stored_) return;
    // A file that is gone (between a removal and the rename that follows)
    // is stored when it is back.
    if (now.exists) yulemere_storage_save(path_.c_str());
    // Noted even when the file is gone, so that its return differs and is saved.
    stored_ = now;
}

SettingsStorage::Seen SettingsStorage::look() const {
    struct stat status {};
    Seen seen;
    if (stat(path_.c_str(), &status) != 0) return seen;
    seen.exists = true;
    seen.inode = status.st_ino;
    seen.size = status.st_size;
    seen.modified = status.st_mtim;
    return seen;
}

}  // namespace hosts
