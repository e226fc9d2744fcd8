/*
 * Makes, fills, commits and clears away unique files through C runtime descriptors laid over Win32
 * handles. createExclusively wraps a new handle in a descriptor, writeAll fills it, and
 * commitWritten flushes, closes and moves the file over its target. Failed creates, flushes and
 * moves are reported through errno. removeLeftUniqueFiles deletes matching files whose process is
 * gone.
 */
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "pc/unique_file.h"
#include "pc/unique_file_system.h"
#include "pc/windows_calls.h"

namespace pc {

using unique_file::splitStem;

namespace {

bool runHasEnded(pid_t pid) {
    if (DWORD(pid) == GetCurrentProcessId()) return false;
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    // Only this error means that no process has the pid; any other, such as access denied, counts
    // as still running, so its file stays.
    if (process == nullptr) return GetLastError() == ERROR_INVALID_PARAMETER;
    DWORD code = 0;
    // An ended process can still be opened while someone holds a handle to it, so the exit code
    // decides.
    const bool ended = GetExitCodeProcess(process, &code) && code != STILL_ACTIVE;
    CloseHandle(process);
    return ended;
}

// The handle still belongs to fd: _close ends both, so it must not be closed on its own.
HANDLE handleOf(int fd) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

}  // namespace

void UniqueFile::discard() {
    if (fd_ < 0) return;
    _close(fd_);
    DeleteFileW(widen(path_).c_str());
    fd_ = -1;
}

// A file on Windows takes its access from its folder: there is no mode to
// copy.
void UniqueFile::setMode(mode_t) const {}

bool UniqueFile::commitWritten(const std::string& target, const std::function<bool()>& mayReplace) {
    if (fd_ < 0) {
        errno = EBADF;
        return false;
    }
    bool written = true;
    if (!FlushFileBuffers(handleOf(fd_))) written = failWithLastError();
    // Kept now because _close may overwrite errno.
    int why = errno;
    const bool closed = _close(fd_) == 0;
    if (written && !closed) why = errno;
    // From here discard does nothing, so each failure path below deletes the file itself.
    fd_ = -1;
    const std::wstring from = widen(path_);
    if (written && closed && mayReplace && !mayReplace()) {
        DeleteFileW(from.c_str());
        return false;
    }
    // Write-through: the move is on disk when it returns, as the folder's
    // flush makes it on Linux.
    if (written && closed &&
        MoveFileExW(from.c_str(), widen(target).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    // Read before DeleteFileW, which may replace the last error.
    if (written && closed) why = errnoOf(GetLastError());
    DeleteFileW(from.c_str());
    errno = why;
    return false;
}

// A link at path is replaced itself: Windows' links are rare, and what
// they point to may lie on another volume.
bool replacementTarget(const std::string& path, std::string& target) {
    target = path;
    const DWORD attributes = GetFileAttributesW(widen(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return true;  // a new file
    return (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

namespace unique_file {

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // _write returns an int, so a piece must fit one: 2.5 GiB goes out as 1, 1 and 0.5 GiB.
        const unsigned piece = unsigned(std::min<size_t>(bytes.size(), 1u << 30));
        const int n = _write(fd, bytes.data(), piece);
        if (n == 0) errno = ENOSPC;
        if (n <= 0) return false;
        bytes.remove_prefix(size_t(n));
    }
    return true;
}

pid_t ownPid() {
    return pid_t(GetCurrentProcessId());
}

int createExclusively(const std::string& path, mode_t) {
    // CREATE_NEW refuses whatever stands at the name, a link too.
    const HANDLE file =
        CreateFileW(widen(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                    nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        failWithLastError();
        return -1;
    }
    // On success the descriptor owns the handle. _O_BINARY keeps each newline byte from becoming
    // two.
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_WRONLY | _O_BINARY);
    if (fd < 0) CloseHandle(file);
    return fd;
}

}  // namespace unique_file

void removeLeftUniqueFiles(const std::string& stem) {
    std::string folder, stemName;
    splitStem(stem, folder, stemName);
    // The folder is put before names as it stands, so it must end in its separator; "" searches
    // the current folder.
    const std::wstring wideFolder = widen(folder);
    WIN32_FIND_DATAW entry{};
    const HANDLE search = FindFirstFileW((wideFolder + L"*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        pid_t pid = 0;
        // In a do-while, continue still runs FindNextFileW, so a skipped entry cannot stall the
        // loop.
        if (entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
            continue;
        if (!isUniqueFileName(narrow(entry.cFileName), stemName, pid) || !runHasEnded(pid))
            continue;
        DeleteFileW((wideFolder + entry.cFileName).c_str());
    } while (FindNextFileW(search, &entry));
    FindClose(search);
}

}  // namespace pc
