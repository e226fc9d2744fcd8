/*
 * Converts paths to and from the program's text and finds out, by trying, whether a settings file
 * can be kept somewhere. chooseSettingsLocation relies on canKeepFileIn first and falls back on
 * isThere for a file that can only be read. For the user's folder, configFolder only names the
 * path; makeFolders has to create it before a file there is tried.
 */
#include <shlobj.h>
#include <windows.h>

#include <algorithm>

#include "launch/settings_folders.h"
#include "pc/windows_calls.h"

namespace launch {

namespace fs = std::filesystem;

std::string pathText(const fs::path& path) {
    std::string text = pc::narrow(path.wstring());
    // C:\Games\a.ini becomes C:/Games/a.ini.
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

fs::path pathOf(const std::string& text) {
    return fs::path(pc::widen(text));
}

bool isThere(const fs::path& file) {
    return GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Windows tells whether a folder may be written only by writing there: a
// file of this run's own is made and goes when closed.
bool canKeepFileIn(const fs::path& file) {
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(L".");
    const fs::path probe = folder / (L"yulemere-probe." + std::to_wstring(GetCurrentProcessId()));
    const HANDLE made = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (made == INVALID_HANDLE_VALUE) return false;
    CloseHandle(made);
    // A writable folder can still hold a read-only file, so an existing one is opened for writing
    // too; OPEN_EXISTING leaves its contents untouched.
    if (!isThere(file)) return true;
    const HANDLE existing = CreateFileW(file.c_str(), GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (existing == INVALID_HANDLE_VALUE) return false;
    CloseHandle(existing);
    return true;
}

std::optional<ConfigFolder> configFolder() {
    PWSTR roaming = nullptr;
    std::optional<ConfigFolder> folder;
    if (SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &roaming) == S_OK)
        folder = ConfigFolder{fs::path(roaming), fs::path(L"Yulemere")};
    // The shell's buffer is freed after a failure too; null is accepted.
    CoTaskMemFree(roaming);
    return folder;
}

bool makeFolders(const ConfigFolder& folder) {
    fs::path made = folder.existing;
    for (const fs::path& part : folder.toMake) {
        made /= part;
        // A plain file of that name also gives ERROR_ALREADY_EXISTS, hence the directory check on
        // the last path below.
        if (!CreateDirectoryW(made.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
            return false;
    }
    const DWORD attributes = GetFileAttributesW(made.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace launch
