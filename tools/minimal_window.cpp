// The least a window that animates must do, in plain Xlib: wake 60 times a
// second, take its events, draw the pixels of one 64 x 64 box a few pixels
// on from where it stood and send them (the strip it leaves is cleared by
// the X server). tools/measure-sdl measures the program against it.
//   minimal_window WIDTH HEIGHT     (ends on Escape, when closed, or on SIGTERM)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

constexpr int kBox = 64;
constexpr int kStep = 4;

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: minimal_window WIDTH HEIGHT\n");
        return 2;
    }
    const int width = std::atoi(argv[1]), height = std::atoi(argv[2]);
    if (width <= kBox || height <= kBox) {
        std::fprintf(stderr, "minimal_window: the window must be larger than the box\n");
        return 2;
    }
    Display* x = XOpenDisplay(nullptr);
    if (!x) {
        std::fprintf(stderr, "minimal_window: cannot open the display\n");
        return 1;
    }
    const int screen = DefaultScreen(x);
    const Window window =
        XCreateSimpleWindow(x, RootWindow(x, screen), 0, 0, unsigned(width), unsigned(height), 0,
                            BlackPixel(x, screen), BlackPixel(x, screen));
    XStoreName(x, window, "minimal window");
    Atom closing = XInternAtom(x, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(x, window, &closing, 1);
    XSelectInput(x, window, KeyPressMask | ExposureMask | StructureNotifyMask);
    XMapWindow(x, window);
    GC gc = XCreateGC(x, window, 0, nullptr);
    std::vector<uint32_t> pixels(size_t(kBox) * kBox);
    XImage* box =
        XCreateImage(x, DefaultVisual(x, screen), unsigned(DefaultDepth(x, screen)), ZPixmap, 0,
                     reinterpret_cast<char*>(pixels.data()), kBox, kBox, 32, kBox * 4);

    int boxX = 0, boxY = height / 2 - kBox / 2, dx = kStep;
    bool running = true;
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::nanoseconds(1'000'000'000 / 60);
    for (auto next = Clock::now(); running; next += period) {
        std::this_thread::sleep_until(next);
        while (XPending(x) > 0) {
            XEvent event;
            XNextEvent(x, &event);
            if (event.type == KeyPress && XLookupKeysym(&event.xkey, 0) == XK_Escape)
                running = false;
            if (event.type == ClientMessage && Atom(event.xclient.data.l[0]) == closing)
                running = false;
        }
        const int oldX = boxX;
        if (boxX + dx < 0 || boxX + dx + kBox > width) dx = -dx;
        boxX += dx;
        XClearArea(x, window, dx > 0 ? oldX : boxX + kBox, boxY, unsigned(kStep), unsigned(kBox),
                   False);
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint32_t(i * 4 + size_t(boxX));
        XPutImage(x, window, gc, box, 0, 0, boxX, boxY, kBox, kBox);
        XFlush(x);
    }
    box->data = nullptr;  // the vector's
    XDestroyImage(box);
    XFreeGC(x, gc);
    XDestroyWindow(x, window);
    XCloseDisplay(x);
    return 0;
}
