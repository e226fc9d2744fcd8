/*
 * Converts text between UTF-8 and the UTF-16 of the wide Windows calls, and turns Windows error
 * codes into errno values so that a failed call can be reported the POSIX way.
 */
#include <cerrno>

#include "pc/windows_calls.h"

namespace pc {

std::wstring widen(const std::string& text) {
    // Empty text returns early because the conversion call treats a length of 0 as an error.
    if (text.empty()) return {};
    // With no output buffer the call only measures: the two UTF-8 bytes of "é" give length 1. The
    // explicit input size keeps embedded nulls and counts no terminator.
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(size_t(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), wide.data(), length);
    return wide;
}

std::string narrow(const std::wstring& text) {
    if (text.empty()) return {};
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string bytes(size_t(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), bytes.data(), length, nullptr,
                        nullptr);
    return bytes;
}

int errnoOf(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_WRITE_PROTECT:
            return EACCES;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_NOT_SAME_DEVICE:
            return EXDEV;
        case ERROR_FILENAME_EXCED_RANGE:
            return ENAMETOOLONG;
        case ERROR_DIRECTORY:
            return ENOTDIR;
        case ERROR_INVALID_NAME:
            return EINVAL;
        // Codes without a closer match become a general I/O error, so errno is never left at 0.
        default:
            return EIO;
    }
}

bool failWithLastError() {
    // GetLastError must be read before another Windows call can overwrite it.
    errno = errnoOf(GetLastError());
    return false;
}

}  // namespace pc
