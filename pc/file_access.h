// Opening a file to read it and locking a file, as the system does them:
// what the settings file and its lock need besides the replace of
// pc/unique_file.h.
#pragma once

#include <string>

namespace pc {

// Opens the regular file at path for reading, never blocking on a FIFO that
// stands there and never handing it to a child process. With create, a
// missing file is made (empty, readable and writable by all the umask
// allows) and a link standing at path is refused. The file descriptor, or
// -1 when nothing regular could be opened (errno says why, when the system
// did).
int openRegularFile(const std::string& path, bool create);

enum class LockAttempt {
    Locked,
    Busy,    // another process holds it
    Failed,  // the file cannot be locked at all
};

// Whether fd is open on the very file that path names (not through a
// link: the files this is asked of are never opened through one).
bool isFileAt(int fd, const std::string& path);

// Takes the exclusive lock on the file open at fd without waiting. Closing
// fd lets go of it.
LockAttempt tryLockFile(int fd);

}  // namespace pc
