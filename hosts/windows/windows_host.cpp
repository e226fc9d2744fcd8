#include "hosts/windows/windows_host.h"

#include <windows.h>
#include <windowsx.h>
// After windows.h, which it needs.
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "hosts/windows/windows_keys.h"
#include "hosts/windows/windows_speaker.h"
#include "pc/busy_wait.h"
#include "pc/end_signals.h"
#include "pc/frame_pace.h"
#include "pc/machine.h"
#include "pc/shown_picture.h"

namespace hosts {

namespace {

using Nanos = pc::FramePace::Nanos;
constexpr Nanos kSecond = pc::FramePace::kSecond;
constexpr wchar_t kWindowClass[] = L"YulemereWindow";
constexpr wchar_t kTitle[] = L"Yulemere";
// The picture's shape on the VGA's monitor: 4:3, whatever its lines.
constexpr int kAspectWidth = 4, kAspectHeight = 3;
// Messages are taken in this often while the program polls without
// flipping pages (waiting for a key).
constexpr Nanos kMessagePeriod = kSecond / 40;
// A screensaver ends on a move of the mouse farther than this from where
// it first was.
constexpr int kMoveTolerance = 4;
// CREATE_WAITABLE_TIMER_HIGH_RESOLUTION (Windows 10, 1803 on), which
// Debian's mingw-w64 headers do not name yet.
constexpr DWORD kHighResolutionTimer = 0x00000002;

Nanos monotonicNow() {
    static const LONGLONG frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f.QuadPart;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return Nanos(now.QuadPart / frequency * kSecond +
                 now.QuadPart % frequency * kSecond / frequency);
}

// The monitors in Windows' order, the primary one first.
std::vector<HMONITOR> monitors() {
    std::vector<HMONITOR> found;
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR monitor, HDC, LPRECT, LPARAM list) -> BOOL {
            reinterpret_cast<std::vector<HMONITOR>*>(list)->push_back(monitor);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    const HMONITOR primary = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    std::stable_partition(found.begin(), found.end(), [&](HMONITOR m) { return m == primary; });
    return found;
}

// The refresh rate of the monitor the window is on; 0 when Windows gives
// none (the hardware's default).
double refreshRateOf(HMONITOR monitor) {
    MONITORINFOEXW info{};
    info.cbSize = sizeof info;
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    if (!GetMonitorInfoW(monitor, &info) ||
        !EnumDisplaySettingsW(info.szDevice, ENUM_CURRENT_SETTINGS, &mode))
        return 0;
    return mode.dmDisplayFrequency > 1 ? double(mode.dmDisplayFrequency) : 0;
}

RECT monitorRect(HMONITOR monitor) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(monitor, &info);
    return info.rcMonitor;
}

// The picture pixel that window pixel at of span shows, of size: the one
// under its centre.
int nearest(int at, int span, int size) {
    return int((int64_t(2 * at + 1) * size) / (int64_t(2) * span));
}

int width(const RECT& r) {
    return r.right - r.left;
}
int height(const RECT& r) {
    return r.bottom - r.top;
}

}  // namespace

struct WindowsHost::Impl {
    explicit Impl(WindowsOptions o) : options(o) {}
    ~Impl();

    bool open();
    void applyWindowMode();
    void toggleFullScreen();
    void present();
    void paintWhole(HDC dc);
    void drawBox(HDC dc, int left, int top, int right, int bottom);
    void sizeImage();
    RECT pictureArea() const;
    void takeMessages();
    void poll();
    void showOverdue(Nanos now);
    void throttleBusyWait();
    void sleepUntil(Nanos deadline);
    void waitUntil(Nanos deadline);
    void newPace();
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void handleKey(WPARAM virtualKey, LPARAM flags, bool down);
    void handleMouseMove(int x, int y);
    void handleButton(uint16_t bit, bool down);
    bool screensaver() const { return options.pictureWindow == PictureWindow::Screensaver; }
    bool preview() const { return options.pictureWindow == PictureWindow::Preview; }
    bool takesInput() const { return options.pictureWindow == PictureWindow::Own; }
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    WindowsOptions options;
    pc::Machine* machine = nullptr;
    const Nanos start = monotonicNow();
    HWND window = nullptr;
    HANDLE timer = nullptr;
    bool fullScreen = true;
    RECT windowedPlace{};  // the window's place before it went full screen
    bool closed = false;
    bool displayFailureReported = false;
    pc::ShownPicture picture;
    HDC memory = nullptr;
    HBITMAP section = nullptr;
    uint32_t* imageBits = nullptr;
    int imageWidth = 0, imageHeight = 0;
    int scaledLines = -1;
    RECT scaledArea{};
    std::vector<int> sourceColumn, sourceLine;
    pc::FramePace pace = pc::FramePace::followingDisplay(0);
    WindowsSpeaker speakerSound;
    uint64_t wakeUps = 0;
    uint64_t frames = 0;

    bool insert = false;
    uint16_t mouseButtons = 0;
    std::optional<POINT> firstPointer;  // a screensaver's, where the mouse first was

    bool frameUnshown = false;  // a flipped frame waits for a refresh
    Nanos lastFlip = 0;
    Nanos nextIdleRefresh = 0;
    Nanos nextMessages = 0;
    pc::BusyWaitThrottle busyWait;
};

WindowsHost::Impl::~Impl() {
    if (memory) DeleteDC(memory);
    if (section) DeleteObject(section);
    if (window) DestroyWindow(window);
    if (timer) CloseHandle(timer);
}

LRESULT CALLBACK WindowsHost::Impl::windowProc(HWND window, UINT message, WPARAM wParam,
                                               LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        auto* host = static_cast<Impl*>(creation->lpCreateParams);
        host->window = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(host));
    }
    auto* host = reinterpret_cast<Impl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    return host ? host->handle(message, wParam, lParam)
                : DefWindowProcW(window, message, wParam, lParam);
}

// Without a window the program records only that its graphics mode did
// not start: the reason goes to stderr, once.
bool WindowsHost::Impl::open() {
    if (window) return true;
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    windowClass.lpszClassName = kWindowClass;
    RegisterClassExW(&windowClass);

    timer = CreateWaitableTimerExW(nullptr, nullptr, kHighResolutionTimer, TIMER_ALL_ACCESS);
    // Older Windows has no high-resolution timer: a plain one, with the
    // system's timer at its finest.
    if (!timer) {
        timeBeginPeriod(1);
        timer = CreateWaitableTimerW(nullptr, FALSE, nullptr);
    }

    DWORD style = WS_POPUP, exStyle = 0;
    HWND parent = nullptr;
    RECT place{};
    if (preview()) {
        parent = reinterpret_cast<HWND>(options.previewParent);
        style = WS_CHILD;
        GetClientRect(parent, &place);
    } else if (screensaver()) {
        exStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
        place = {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN), 0, 0};
        place.right = place.left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
        place.bottom = place.top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
    } else {
        const std::vector<HMONITOR> all = monitors();
        const HMONITOR monitor =
            all.at(size_t(std::min<int>(options.display, int(all.size()) - 1)));
        const RECT screen = monitorRect(monitor);
        // The window's picture at the VGA monitor's shape, as large as fits
        // twice into the monitor's height.
        RECT client{0, 0, 640, 480};
        AdjustWindowRectEx(&client, WS_OVERLAPPEDWINDOW, FALSE, 0);
        place.left = screen.left + (width(screen) - width(client)) / 2;
        place.top = screen.top + (height(screen) - height(client)) / 2;
        place.right = place.left + width(client);
        place.bottom = place.top + height(client);
        windowedPlace = place;
        fullScreen = !options.window;
        if (fullScreen)
            place = screen;
        else
            style = WS_OVERLAPPEDWINDOW;
    }
    if (!CreateWindowExW(exStyle, kWindowClass, kTitle, style, place.left, place.top, width(place),
                         height(place), parent, nullptr, instance, this)) {
        window = nullptr;
        if (!displayFailureReported)
            std::fprintf(stderr, "yulemere: no window could be opened (error %lu)\n",
                         GetLastError());
        displayFailureReported = true;
        return false;
    }
    ShowWindow(window, preview() ? SW_SHOWNA : SW_SHOW);
    if (takesInput() || screensaver()) SetForegroundWindow(window);
    if (screensaver()) ShowCursor(FALSE);
    newPace();
    present();
    return true;
}

// Windows' own window frame in a window, none full screen.
void WindowsHost::Impl::applyWindowMode() {
    if (fullScreen) {
        const RECT screen = monitorRect(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST));
        SetWindowLongPtrW(window, GWL_STYLE, WS_POPUP | WS_VISIBLE);
        SetWindowPos(window, HWND_TOP, screen.left, screen.top, width(screen), height(screen),
                     SWP_FRAMECHANGED | SWP_SHOWWINDOW);
    } else {
        SetWindowLongPtrW(window, GWL_STYLE, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        SetWindowPos(window, HWND_NOTOPMOST, windowedPlace.left, windowedPlace.top,
                     width(windowedPlace), height(windowedPlace),
                     SWP_FRAMECHANGED | SWP_SHOWWINDOW);
    }
    InvalidateRect(window, nullptr, FALSE);
}

void WindowsHost::Impl::toggleFullScreen() {
    if (!takesInput()) return;
    if (!fullScreen) GetWindowRect(window, &windowedPlace);
    fullScreen = !fullScreen;
    applyWindowMode();
    newPace();
}

// The display's refresh rate sets the pace, anew on each monitor.
void WindowsHost::Impl::newPace() {
    const bool hidden = pace.hidden();
    pace = pc::FramePace::followingDisplay(
        refreshRateOf(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY)));
    pace.setHidden(hidden);
}

// The picture's place in the window: the VGA monitor's 4:3, as large as
// fits, centred, the rest black.
RECT WindowsHost::Impl::pictureArea() const {
    RECT client{};
    GetClientRect(window, &client);
    const int w = width(client), h = height(client);
    const int pictureWidth = std::min(w, h * kAspectWidth / kAspectHeight);
    const int pictureHeight = std::min(h, pictureWidth * kAspectHeight / kAspectWidth);
    RECT area;
    area.left = (w - pictureWidth) / 2;
    area.top = (h - pictureHeight) / 2;
    area.right = area.left + pictureWidth;
    area.bottom = area.top + pictureHeight;
    return area;
}

// The window's own image, as large as its client area: the picture is
// scaled into it here and sent 1:1, which costs wine far less than its own
// stretch.
void WindowsHost::Impl::sizeImage() {
    RECT client{};
    GetClientRect(window, &client);
    const int w = width(client), h = height(client);
    if (w == imageWidth && h == imageHeight && section) return;
    if (section) DeleteObject(section);
    if (!memory) memory = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = std::max(w, 1);
    info.bmiHeader.biHeight = -std::max(h, 1);  // top line first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    section = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    imageBits = static_cast<uint32_t*>(bits);
    SelectObject(memory, section);
    imageWidth = w;
    imageHeight = h;
    scaledLines = -1;
}

// Pixels [left, right) x [top, bottom) of the picture into their place,
// nearest neighbour: a window pixel shows the picture pixel whose span it
// falls in, the same for every box.
void WindowsHost::Impl::drawBox(HDC dc, int left, int top, int right, int bottom) {
    const int lines = picture.lines();
    const RECT area = pictureArea();
    if (lines == 0 || width(area) <= 0 || height(area) <= 0) return;
    sizeImage();
    if (!imageBits) return;
    if (scaledLines != lines || !EqualRect(&scaledArea, &area)) {
        sourceColumn.resize(size_t(width(area)));
        for (int dx = 0; dx < width(area); ++dx)
            sourceColumn[size_t(dx)] = nearest(dx, width(area), pc::Vga::kWidth);
        sourceLine.resize(size_t(height(area)));
        for (int dy = 0; dy < height(area); ++dy)
            sourceLine[size_t(dy)] = nearest(dy, height(area), lines);
        scaledLines = lines;
        scaledArea = area;
    }
    // The window pixels that show the box's picture pixels.
    auto firstShowing = [](const std::vector<int>& sources, int at) {
        return int(std::lower_bound(sources.begin(), sources.end(), at) - sources.begin());
    };
    const int x0 = firstShowing(sourceColumn, left), x1 = firstShowing(sourceColumn, right);
    const int y0 = firstShowing(sourceLine, top), y1 = firstShowing(sourceLine, bottom);
    const uint32_t* pixels = picture.pixels();
    for (int dy = y0; dy < y1; ++dy) {
        const uint32_t* from = pixels + size_t(sourceLine[size_t(dy)]) * pc::Vga::kWidth;
        uint32_t* to = imageBits + size_t(area.top + dy) * size_t(imageWidth) + size_t(area.left);
        for (int dx = x0; dx < x1; ++dx) to[dx] = from[sourceColumn[size_t(dx)]];
    }
    BitBlt(dc, area.left + x0, area.top + y0, x1 - x0, y1 - y0, memory, area.left + x0,
           area.top + y0, SRCCOPY);
}

void WindowsHost::Impl::paintWhole(HDC dc) {
    RECT client{};
    GetClientRect(window, &client);
    const RECT area = pictureArea();
    const HBRUSH black = HBRUSH(GetStockObject(BLACK_BRUSH));
    const RECT bands[] = {{0, 0, client.right, area.top},
                          {0, area.bottom, client.right, client.bottom},
                          {0, area.top, area.left, area.bottom},
                          {area.right, area.top, client.right, area.bottom}};
    for (const RECT& band : bands)
        if (band.right > band.left && band.bottom > band.top) FillRect(dc, &band, black);
    if (picture.lines() == 0)
        FillRect(dc, &area, black);
    else
        drawBox(dc, 0, 0, pc::Vga::kWidth, picture.lines());
}

// The shown page brought up to date and its changed boxes scaled into the
// window's image and sent: each band of lines that changed one after
// another, as wide as their changes.
void WindowsHost::Impl::present() {
    if (!window || !machine) return;
    const int linesBefore = picture.lines();
    const pc::PageChanges& changes = picture.update(machine->vga);
    if (pace.hidden()) return;
    const HDC dc = GetDC(window);
    if (changes.whole() || picture.lines() != linesBefore) {
        paintWhole(dc);
    } else if (changes.any()) {
        constexpr int kPixelsPerByte = 8;
        int bandTop = -1, bandBottom = 0, bandLeft = 0, bandRight = 0;
        auto flush = [&] {
            if (bandTop >= 0) drawBox(dc, bandLeft, bandTop, bandRight, bandBottom);
            bandTop = -1;
        };
        changes.forEachRun([&](int line, int first, int end) {
            if (bandTop >= 0 && line > bandBottom) flush();
            if (bandTop < 0) {
                bandTop = line;
                bandLeft = first * kPixelsPerByte;
                bandRight = end * kPixelsPerByte;
            }
            bandLeft = std::min(bandLeft, first * kPixelsPerByte);
            bandRight = std::max(bandRight, end * kPixelsPerByte);
            bandBottom = line + 1;
        });
        flush();
    }
    ReleaseDC(window, dc);
}

void WindowsHost::Impl::takeMessages() {
    nextMessages = monotonicNow() + kMessagePeriod;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            closed = true;
            continue;
        }
        DispatchMessageW(&message);
    }
    if (options.endEvent &&
        WaitForSingleObject(reinterpret_cast<HANDLE>(options.endEvent), 0) == WAIT_OBJECT_0)
        closed = true;
    // The preview's parent gone takes its child with it.
    if (preview() && window && !IsWindow(reinterpret_cast<HWND>(options.previewParent)))
        closed = true;
    if (speakerSound.isOpen()) speakerSound.refill();
}

// A frame that waited for a refresh is shown at it; while the pages stand
// still (a text screen, a title), what is drawn on the shown page is shown
// at the display's rate.
void WindowsHost::Impl::showOverdue(Nanos now) {
    if (!window) return;
    if (frameUnshown && now >= pace.nextRefresh()) {
        present();
        pace.shown(now);
        frameUnshown = false;
    } else if (now - lastFlip >= pc::FramePace::kFrameGap && now >= nextIdleRefresh) {
        present();
        nextIdleRefresh = now + pace.displayPeriod();
    }
}

// A poll of the keyboard, the mouse or the clock.
void WindowsHost::Impl::poll() {
    const Nanos now = monotonicNow();
    if (now >= nextMessages) takeMessages();
    showOverdue(now);
    throttleBusyWait();
}

void WindowsHost::Impl::throttleBusyWait() {
    if (const std::optional<Nanos> until = busyWait.poll(monotonicNow())) {
        sleepUntil(*until);
        busyWait.slept(monotonicNow());
    }
}

// One wake-up: the timer at the deadline. A message coming in before it is
// taken, and the wait goes on.
void WindowsHost::Impl::sleepUntil(Nanos deadline) {
    for (;;) {
        const Nanos now = monotonicNow();
        if (deadline <= now || closed) return;
        LARGE_INTEGER due;
        due.QuadPart = -std::max<LONGLONG>(1, (deadline - now) / 100);  // relative, 100 ns units
        SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE);
        ++wakeUps;
        const DWORD woken = window ? MsgWaitForMultipleObjectsEx(1, &timer, INFINITE, QS_ALLINPUT,
                                                                 MWMO_INPUTAVAILABLE)
                                   : WaitForSingleObject(timer, INFINITE);
        if (woken == WAIT_OBJECT_0) return;
        CancelWaitableTimer(timer);
        takeMessages();
    }
}

void WindowsHost::Impl::waitUntil(Nanos deadline) {
    for (;;) {
        const Nanos now = monotonicNow();
        showOverdue(now);
        if (now >= nextMessages) takeMessages();
        if (now >= deadline || closed) return;
        Nanos until = std::min(deadline, nextMessages);
        if (frameUnshown) until = std::min(until, pace.nextRefresh());
        sleepUntil(until);
    }
}

LRESULT WindowsHost::Impl::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint;
            const HDC dc = BeginPaint(window, &paint);
            paintWhole(dc);
            EndPaint(window, &paint);
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;  // the picture and its black borders cover everything
        case WM_SIZE:
            // Nothing is drawn while nobody can see it.
            pace.setHidden(wParam == SIZE_MINIMIZED);
            return 0;
        case WM_DISPLAYCHANGE:
            newPace();
            return 0;
        case WM_CLOSE:
            closed = true;  // the program ends in order, then the window goes
            return 0;
        case WM_QUERYENDSESSION:
            closed = true;
            return TRUE;
        case WM_ENDSESSION:
            if (wParam) closed = true;
            return 0;
        case WM_DESTROY:
            if (preview()) closed = true;
            return 0;
        case WM_SETCURSOR:
            if (screensaver() || (fullScreen && takesInput() && LOWORD(lParam) == HTCLIENT)) {
                SetCursor(nullptr);
                return TRUE;
            }
            break;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            handleKey(wParam, lParam, true);
            // Alt+F4 closes, as everywhere; every other key is the program's
            // (F10 and Alt would open the window's menu).
            if (message == WM_SYSKEYDOWN && wParam == VK_F4) break;
            return 0;
        case WM_KEYUP:
        case WM_SYSKEYUP:
            handleKey(wParam, lParam, false);
            return 0;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            if (machine && takesInput()) machine->keyboard.setShiftFlags(currentShiftFlags(insert));
            break;
        case WM_MOUSEMOVE:
            handleMouseMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
            handleButton(1, message == WM_LBUTTONDOWN);
            return 0;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
            handleButton(2, message == WM_RBUTTONDOWN);
            return 0;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
            handleButton(4, message == WM_MBUTTONDOWN);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void WindowsHost::Impl::handleKey(WPARAM virtualKey, LPARAM flags, bool down) {
    if (screensaver()) {
        if (down) closed = true;
        return;
    }
    if (!takesInput() || !machine) return;
    const uint8_t scanCode = uint8_t(flags >> 16);
    const bool extended = (flags >> 24) & 1;
    const bool alt = (flags >> 29) & 1;
    const bool repeat = (flags >> 30) & 1;
    if (virtualKey == VK_RETURN && alt) {
        if (down && !repeat) toggleFullScreen();
        return;  // the switch is the window's, not the program's
    }
    if (down && virtualKey == VK_INSERT && !repeat) insert = !insert;
    const uint8_t shiftFlags = currentShiftFlags(insert);
    machine->keyboard.setShiftFlags(shiftFlags);
    if (!down) return;
    const std::optional<pc::Key> key =
        pc::keyByLabel(keyAtPlace(scanCode, extended), keyLabel(UINT(virtualKey), scanCode));
    if (!key) return;
    if (std::optional<uint16_t> word = pc::keyWord({*key, shiftFlags}))
        machine->keyboard.press(*word);
}

// The pointer in the driver's coordinates: the picture spans the mode's 640
// pixels and its lines (200 in text mode), the borders clamp to the edges.
void WindowsHost::Impl::handleMouseMove(int x, int y) {
    if (screensaver()) {
        if (!firstPointer) firstPointer = POINT{x, y};
        if (std::abs(x - firstPointer->x) > kMoveTolerance ||
            std::abs(y - firstPointer->y) > kMoveTolerance)
            closed = true;
        return;
    }
    if (!takesInput() || !machine) return;
    const RECT area = pictureArea();
    if (width(area) <= 0 || height(area) <= 0) return;
    const int lines = machine->vga.height() > 0 ? machine->vga.height() : 200;
    auto scale = [](int at, int from, int size, int range) {
        const int value = int(int64_t(at - from) * range / size);
        return int16_t(std::clamp(value, 0, range - 1));
    };
    machine->mouse.moveTo(scale(x, area.left, width(area), pc::Vga::kWidth),
                          scale(y, area.top, height(area), lines));
}

// Each button message in turn, so that a click shorter than a poll still
// counts as a press.
void WindowsHost::Impl::handleButton(uint16_t bit, bool down) {
    if (screensaver()) {
        if (down) closed = true;
        return;
    }
    if (!takesInput() || !machine) return;
    if (down) {
        mouseButtons |= bit;
        SetCapture(window);
    } else {
        mouseButtons &= uint16_t(~bit);
        if (mouseButtons == 0) ReleaseCapture();
    }
    machine->mouse.setButtons(mouseButtons);
}

// What the run cost, written as the process ends into the file that
// YULEMERE_COSTS names, for the measuring tool (tools/measure-windows).
// The program ends through exit(): the host is never destroyed.
void reportCosts(const WindowsHost::Impl& host) {
    const char* path = std::getenv("YULEMERE_COSTS");
    if (path == nullptr || *path == '\0') return;
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    K32GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
    if (std::FILE* file = std::fopen(path, "a")) {
        // The working set counts the system's DLLs too; the private
        // commit is what the process itself allocated.
        std::fprintf(file,
                     "frames=%llu wake-ups=%llu peak-working-set-kib=%llu "
                     "peak-private-kib=%llu\n",
                     static_cast<unsigned long long>(host.frames),
                     static_cast<unsigned long long>(host.wakeUps),
                     static_cast<unsigned long long>(memory.PeakWorkingSetSize / 1024),
                     static_cast<unsigned long long>(memory.PeakPagefileUsage / 1024));
        std::fclose(file);
    }
}

WindowsHost::WindowsHost(WindowsOptions options) : impl_(std::make_unique<Impl>(options)) {
    static const Impl* reported = nullptr;
    if (reported == nullptr) std::atexit([] { reportCosts(*reported); });
    reported = impl_.get();
}

WindowsHost::~WindowsHost() = default;

void WindowsHost::attach(pc::Machine& machine) {
    impl_->machine = &machine;
}

bool WindowsHost::openDisplay() {
    return impl_->open();
}

// Text mode shows nothing of the planes: the window stays, black, until the
// run ends (or a graphics mode is set again).
void WindowsHost::closeDisplay() {
    impl_->present();
    impl_->pace.restart();
}

// The pace holds the program once a frame, here, and says whether the new
// page is shown then or left for a newer one.
void WindowsHost::pageFlipped() {
    Impl& host = *impl_;
    const Nanos now = monotonicNow();
    host.lastFlip = now;
    const pc::FramePace::Flip flip = host.pace.pageFlipped(now);
    ++host.frames;
    host.sleepUntil(flip.holdUntil);
    if (flip.show) {
        if (monotonicNow() >= host.nextMessages) host.takeMessages();
        host.present();
        host.pace.shown(monotonicNow());
        host.frameUnshown = false;
    } else {
        host.frameUnshown = true;
    }
    host.busyWait.reset();
}

void WindowsHost::service() {
    impl_->poll();
}

uint64_t WindowsHost::millis() {
    impl_->poll();
    return uint64_t((monotonicNow() - impl_->start) / 1'000'000);
}

void WindowsHost::delay(uint32_t ms) {
    Impl& host = *impl_;
    const Nanos now = monotonicNow();
    if (host.pace.takeDelay(ms, now)) return;  // the next flip is held for it
    host.waitUntil(now + Nanos(ms) * 1'000'000);
    host.busyWait.reset();
}

void WindowsHost::speaker(uint32_t hz) {
    impl_->speakerSound.setFrequency(hz);
}

bool WindowsHost::quitRequested() const {
    return impl_->closed || pc::endSignalled();
}

}  // namespace hosts
