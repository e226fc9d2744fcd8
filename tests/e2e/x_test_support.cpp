#include "x_test_support.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/scrnsaver.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace e2e {

namespace {

// In the child: makes the window, reports its id on the pipe, and holds it
// until killed.
[[noreturn]] void holdWindow(const std::string& display, int width, int height, int report) {
    Display* x = XOpenDisplay(display.c_str());
    if (!x) _exit(1);
    const int screen = DefaultScreen(x);
    Window window =
        XCreateSimpleWindow(x, RootWindow(x, screen), 0, 0, unsigned(width), unsigned(height), 0,
                            BlackPixel(x, screen), BlackPixel(x, screen));
    XStoreName(x, window, "other program's window");
    XMapWindow(x, window);
    XSync(x, False);
    std::string id = std::to_string(window) + "\n";
    if (write(report, id.data(), id.size()) != ssize_t(id.size())) _exit(1);
    close(report);
    for (;;) pause();
}

}  // namespace

bool setScreenSaverTimeout(const std::string& display, int seconds) {
    Display* x = XOpenDisplay(display.c_str());
    if (!x) return false;
    XSetScreenSaver(x, seconds, 0, DefaultBlanking, DefaultExposures);
    XResetScreenSaver(x);
    XSync(x, False);
    XCloseDisplay(x);
    return true;
}

std::optional<bool> screenSaverOn(const std::string& display) {
    Display* x = XOpenDisplay(display.c_str());
    if (!x) return std::nullopt;
    std::optional<bool> on;
    int eventBase = 0, errorBase = 0;
    if (XScreenSaverQueryExtension(x, &eventBase, &errorBase)) {
        XScreenSaverInfo* info = XScreenSaverAllocInfo();
        if (info && XScreenSaverQueryInfo(x, DefaultRootWindow(x), info))
            on = info->state == ScreenSaverOn;
        XFree(info);
    }
    XCloseDisplay(x);
    return on;
}

std::optional<std::vector<unsigned long>> windowChangeTimes(const std::string& display,
                                                            const std::string& window,
                                                            std::chrono::milliseconds length) {
    Display* x = XOpenDisplay(display.c_str());
    if (!x) return std::nullopt;
    int eventBase = 0, errorBase = 0;
    if (!XDamageQueryExtension(x, &eventBase, &errorBase)) {
        XCloseDisplay(x);
        return std::nullopt;
    }
    const Damage damage =
        XDamageCreate(x, Window(std::stoul(window, nullptr, 0)), XDamageReportNonEmpty);
    XDamageSubtract(x, damage, None, None);
    XSync(x, False);
    std::vector<unsigned long> times;
    const auto end = std::chrono::steady_clock::now() + length;
    for (auto now = std::chrono::steady_clock::now(); now < end;
         now = std::chrono::steady_clock::now()) {
        pollfd ready{ConnectionNumber(x), POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now);
        poll(&ready, 1, int(left.count()) + 1);
        while (XPending(x) > 0) {
            XEvent event;
            XNextEvent(x, &event);
            if (event.type != eventBase + XDamageNotify) continue;
            times.push_back(reinterpret_cast<XDamageNotifyEvent*>(&event)->timestamp);
            XDamageSubtract(x, damage, None, None);
            XFlush(x);
        }
    }
    XDamageDestroy(x, damage);
    XCloseDisplay(x);
    return times;
}

OtherProgramsWindow::OtherProgramsWindow(const std::string& display, int width, int height) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        close(fds[0]);
        holdWindow(display, width, height, fds[1]);
    }
    close(fds[1]);
    if (pid_ < 0) {
        close(fds[0]);
        return;
    }
    std::string text;
    pollfd ready{fds[0], POLLIN, 0};
    char c = 0;
    while (poll(&ready, 1, 20000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') text += c;
    close(fds[0]);
    if (c == '\n') id_ = text;
}

OtherProgramsWindow::~OtherProgramsWindow() {
    destroy();
}

void OtherProgramsWindow::destroy() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

}  // namespace e2e
