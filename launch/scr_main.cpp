// The process entry of yulemere.scr, the screensaver Windows lists: /s
// blanks every monitor, /p HWND shows the preview in the window Windows'
// dialog gives, no argument or /c opens the settings dialog, /a does
// nothing. Its settings are the screensaver's own, in
// %APPDATA%\Yulemere\yulmr-screensaver.INI.
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "hosts/windows/settings_dialog.h"
#include "hosts/windows/windows_host.h"
#include "launch/host_options.h"
#include "launch/program_start.h"
#include "launch/screensaver_arguments.h"
#include "launch/settings_location.h"
#include "launch/windows_entry.h"
#include "pc/end_signals.h"

namespace {

// One preview at a time: a new one tells the one before to end and waits
// for it, up to a few seconds, before it starts.
constexpr wchar_t kPreviewLock[] = L"Local\\Yulemere.Preview";
constexpr wchar_t kPreviewEnd[] = L"Local\\Yulemere.Preview.End";
constexpr DWORD kPreviewWaitMs = 3000;

HANDLE takePreviewTurn() {
    const HANDLE end = CreateEventW(nullptr, TRUE, FALSE, kPreviewEnd);
    const HANDLE lock = CreateMutexW(nullptr, FALSE, kPreviewLock);
    if (end == nullptr || lock == nullptr) return nullptr;
    SetEvent(end);
    WaitForSingleObject(lock, kPreviewWaitMs);  // held, or abandoned by a run that ended
    ResetEvent(end);
    return end;
}

}  // namespace

int wmain(int argc, wchar_t** wideArguments) {
    pc::catchEndSignals();
    launch::useParentConsole();
    static std::vector<std::string> texts = launch::utf8Arguments(argc, wideArguments);
    launch::ScreensaverArguments given;
    std::string error;
    if (!launch::readScreensaverArguments({texts.begin() + 1, texts.end()}, given, error)) {
        std::fprintf(stderr, "yulemere: %s\n", error.c_str());
        return 2;
    }
    using Mode = launch::ScreensaverArguments::Mode;
    if (given.mode == Mode::SetPassword) return 0;

    // What follows the screensaver's own argument: the program's options.
    static std::vector<std::string> rest = given.rest;
    static std::vector<char*> argv{texts[0].data()};
    for (std::string& text : rest) argv.push_back(text.data());
    argv.push_back(nullptr);
    launch::HostOptions options;
    if (!launch::takeHostOptions(int(argv.size()) - 1, argv.data(), options, error)) {
        std::fprintf(stderr, "yulemere: %s\n", error.c_str());
        return 2;
    }
    // Never beside the program: a screensaver lives among Windows' own files.
    const launch::SettingsLocation location = launch::settingsLocationOfRun(
        "", options, launch::kScreensaverFileName, launch::InstalledCopy{});
    if (given.mode == Mode::Settings) {
        hosts::runSettingsDialog(given.window,
                                 settings::SettingsFilePath{location.file, location.writable});
        return 0;
    }

    hosts::WindowsOptions window = options.windowOptions;
    if (given.mode == Mode::Preview) {
        window.pictureWindow = hosts::PictureWindow::Preview;
        window.previewParent = given.window;
        window.endEvent = reinterpret_cast<uintptr_t>(takePreviewTurn());
    } else {
        window.pictureWindow = hosts::PictureWindow::Screensaver;
    }
    auto host = std::make_unique<hosts::WindowsHost>(window);
    launch::runOnHost(*host, options, location, {}, true);
}
