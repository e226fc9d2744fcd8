// A stand-in for Windows' screensaver dialog, for the tests under wine: a
// window that holds the screensaver's preview, and goes away after a while.
//   preview_parent foreign MS SCR [ARGS...]  starts SCR /p HWND ARGS as
//       Windows does; after MS milliseconds the window goes, and the
//       preview must end with it (exit status 0 when it did, in 15 s).
//   preview_parent inside MS [ARGS...]  runs the preview in this process,
//       where wine shows its pixels, in a window titled "Preview inside";
//       the window goes after MS milliseconds.
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "hosts/windows/windows_host.h"
#include "launch/host_options.h"
#include "launch/program_start.h"
#include "launch/settings_location.h"
#include "launch/windows_entry.h"

namespace {

constexpr UINT_PTR kGoTimer = 1;

LRESULT CALLBACK parentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER && wParam == kGoTimer) {
        DestroyWindow(window);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND makeParent(UINT ms, const wchar_t* title, int width, int height) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = parentProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hbrBackground = HBRUSH(GetStockObject(GRAY_BRUSH));
    windowClass.lpszClassName = L"PreviewParent";
    RegisterClassW(&windowClass);
    const HWND window =
        CreateWindowExW(0, L"PreviewParent", title, WS_POPUP | WS_VISIBLE, 100, 100, width, height,
                        nullptr, nullptr, windowClass.hInstance, nullptr);
    SetTimer(window, kGoTimer, ms, nullptr);
    return window;
}

int foreign(UINT ms, const std::wstring& scr, const std::wstring& extra) {
    // The size of the preview in Windows' own dialog.
    const HWND parent = makeParent(ms, L"Preview parent", 152, 112);
    std::wstring line =
        L"\"" + scr + L"\" /p " + std::to_wstring(reinterpret_cast<uintptr_t>(parent)) + extra;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        return 3;
    MSG message;
    while (IsWindow(parent) && GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    const bool ended = WaitForSingleObject(process.hProcess, 15000) == WAIT_OBJECT_0;
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    std::printf("preview ended: %s, status %lu\n", ended ? "yes" : "no", status);
    return ended ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** wideArguments) {
    static std::vector<std::string> texts = launch::utf8Arguments(argc, wideArguments);
    if (argc < 3) return 2;
    const UINT ms = UINT(std::stoul(texts[2]));
    if (texts[1] == "foreign" && argc >= 4) {
        std::wstring extra;
        for (int i = 4; i < argc; ++i) extra += L" " + std::wstring(wideArguments[i]);
        return foreign(ms, wideArguments[3], extra);
    }
    if (texts[1] != "inside") return 2;
    static std::vector<char*> argv{texts[0].data()};
    for (size_t i = 3; i < texts.size(); ++i) argv.push_back(texts[i].data());
    argv.push_back(nullptr);
    launch::HostOptions options;
    std::string error;
    if (!launch::takeHostOptions(int(argv.size()) - 1, argv.data(), options, error)) {
        std::fprintf(stderr, "preview_parent: %s\n", error.c_str());
        return 2;
    }
    hosts::WindowsOptions window;
    window.pictureWindow = hosts::PictureWindow::Preview;
    // Larger than the picture: each of its pixels is seen in the shot.
    window.previewParent = reinterpret_cast<uintptr_t>(makeParent(ms, L"Preview inside", 640, 480));
    auto host = std::make_unique<hosts::WindowsHost>(window);
    const launch::SettingsLocation location = launch::settingsLocationOfRun(
        "", options, launch::kScreensaverFileName, launch::InstalledCopy{});
    launch::runOnHost(*host, options, location, {}, true);
}
