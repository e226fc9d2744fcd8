// What the Windows versions of the system calls share: the program's UTF-8
// paths as Windows' wide strings and back, and Windows' errors as errno.
#pragma once

#include <windows.h>

#include <string>

namespace pc {

std::wstring widen(const std::string& text);
std::string narrow(const std::wstring& text);

// errno for a Windows error code (EIO for those without a match).
int errnoOf(DWORD error);
// Sets errno from GetLastError(); returns false, for the caller's failure.
bool failWithLastError();

}  // namespace pc
