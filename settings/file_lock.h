// An advisory lock (flock) on a lock file of its own, so that two runs of the
// program never rewrite the settings file at the same time. The lock file is
// never renamed or removed: a lock on the settings file itself would be lost
// whenever a rewrite puts a new file in its place.
#pragma once

#include <string>

namespace settings {

class FileLock {
  public:
    // How long acquire waits for another run to let go: a run that is stopped
    // while it holds the lock must not stop this one.
    static constexpr int kMaxWaitMilliseconds = 2000;

    explicit FileLock(std::string path) : path_(std::move(path)) {}
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Takes the lock, creating the lock file when there is none, or counts one
    // more holder when this object holds it already. Returns whether the lock
    // is held; when it cannot be had (no lock file can be made, or another run
    // keeps it past the wait) the caller goes on without it.
    bool acquire();
    // Lets go when the last holder releases.
    void release();

    // Holds the lock for one scope.
    class Scope {
      public:
        explicit Scope(FileLock& lock) : lock_(lock), held_(lock.acquire()) {}
        ~Scope() { lock_.release(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        bool held() const { return held_; }

      private:
        FileLock& lock_;
        bool held_;
    };

    const std::string& path() const { return path_; }

  private:
    std::string path_;
    int fd_ = -1;  // open while the lock is held
    int holders_ = 0;
};

}  // namespace settings
