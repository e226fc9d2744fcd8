// An exclusive lock (flock; LockFileEx on Windows) on a lock file of its
// own, so that two runs of the program never rewrite the settings file at
// the same time. The lock file is never renamed or removed: a lock on the
// settings file itself would be lost whenever a rewrite puts a new file in
// its place. Someone else may still delete or replace it while a run holds
// it, which lets another run lock the new file at its path: a holder checks
// that its file is still the one there before it replaces the settings
// file, and takes the lock again if not.
#pragma once

#include <string>

namespace settings {

class FileLock {
  public:
    // How long one run waits for other runs to let go, over all its rewrites
    // together: a run that is stopped while it holds the lock delays another
    // by this much at most.
    static constexpr int kMaxWaitMilliseconds = 2000;

    // Why the lock is not held.
    enum class Failure {
        NoFailure,
        Unusable,  // no regular lock file can be opened or made at the path
        Busy,      // another run kept it past the wait: this run gave up for good
        Replaced,  // the file at the path kept being replaced for as long: given up too
    };

    explicit FileLock(std::string path) : path_(std::move(path)) {}
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Takes the lock, creating the lock file when there is none, or counts one
    // more holder when this object holds it already. Returns whether the lock
    // is held; failure() then says why not. Once the wait has run out, every
    // later call fails at once.
    bool acquire();
    // Lets go when the last holder releases.
    void release();
    // Whether the held lock is on the file the path names now. A lock file
    // deleted or replaced while it is held no longer keeps another run away:
    // that run makes a new one and locks it.
    bool heldAtPath() const;
    // While held: lets go and takes the lock again on the file at the path,
    // within what is left of the wait. Returns whether it is held again;
    // failure() then says why not.
    bool retake();
    Failure failure() const { return failure_; }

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
    // Opens the file at the path and locks it, again while it turns out to
    // have been replaced before the lock was had, within the wait that is
    // left. pauseFirst: a pause, counted in the wait, comes before, so that
    // retakes too are bounded by the wait.
    bool take(bool pauseFirst);

    std::string path_;
    int fd_ = -1;  // open while the lock is held
    int holders_ = 0;
    long waitedMilliseconds_ = 0;  // over the whole run
    Failure failure_ = Failure::NoFailure;
};

}  // namespace settings
