/*
 * Does with Windows handles what the callers ask for in descriptors. A file is opened and checked
 * as a handle, then wrapped in a descriptor; the other two functions take the handle back out of
 * it to compare or lock the file.
 */
#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdint>

#include "pc/file_access.h"
#include "pc/windows_calls.h"

namespace pc {

int openRegularFile(const std::string& path, bool create) {
    // Shared for deleting too: another run may rename a new file over it
    // while this one reads it, as on Linux.
    const HANDLE file = CreateFileW(
        widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, create ? OPEN_ALWAYS : OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL | (create ? FILE_FLAG_OPEN_REPARSE_POINT : 0), nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        failWithLastError();
        return -1;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    // With create, a link is opened itself and its reparse attribute refuses it here; without, the
    // open follows the link and these are its target's attributes. Pipes and consoles fail the
    // disk test.
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &information) ||
        (information.dwFileAttributes &
         (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
        CloseHandle(file);
        errno = EINVAL;
        return -1;
    }
    // On success the descriptor owns the handle and closing it closes both; on failure the handle
    // must be closed here.
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDONLY | _O_BINARY);
    if (fd < 0) CloseHandle(file);
    return fd;
}

// The same volume and file index: the same file, whatever its name.
bool isFileAt(int fd, const std::string& path) {
    // Access 0 asks for attributes only, so the file need not be readable.
    const HANDLE named =
        CreateFileW(widen(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (named == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION a{}, b{};
    // Both files stay open while compared, so neither index can pass to a new file.
    const bool same =
        GetFileInformationByHandle(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), &a) &&
        GetFileInformationByHandle(named, &b) && a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
        a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
    CloseHandle(named);
    return same;
}

LockAttempt tryLockFile(int fd) {
    const HANDLE file = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    OVERLAPPED whole{};
    // The range starts at offset 0 and may reach past the end, so even an empty file can be
    // locked.
    if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD,
                   &whole))
        return LockAttempt::Locked;
    return GetLastError() == ERROR_LOCK_VIOLATION || GetLastError() == ERROR_IO_PENDING
               ? LockAttempt::Busy
               : LockAttempt::Failed;
}

}  // namespace pc
