#include "hosts/sdl/x_shm_image.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <bit>

namespace hosts {

namespace {

// Xlib's error handler is one for the whole process: while the server is
// asked to attach the memory, a refusal (a server on another machine) is
// noted here instead of ending the process.
bool attachRefused = false;
int onAttachError(Display*, XErrorEvent*) {
    attachRefused = true;
    return 0;
}

// At most this many boxes go into one clip list; more are taken together.
constexpr size_t kMaxBoxes = 8192;

}  // namespace

struct XShmImage::Impl {
    Display* display = nullptr;
    Window window = 0;
    GC gc = nullptr;
    XImage* image = nullptr;
    XShmSegmentInfo segment{};
    std::vector<XRectangle> clip;
    unsigned long lastPut = 0;  // the request number of the last send

    bool create(SDL_Window* sdlWindow, int width, int height);
    void destroy();
    void put(int x, int y, int width, int height);
};

bool XShmImage::Impl::create(SDL_Window* sdlWindow, int width, int height) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(sdlWindow, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    display = info.info.x11.display;
    window = info.info.x11.window;
    if (!XShmQueryExtension(display)) return false;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes)) return false;
    image = XShmCreateImage(display, attributes.visual, unsigned(attributes.depth), ZPixmap,
                            nullptr, &segment, unsigned(width), unsigned(height));
    if (!image) return false;
    const bool littleEndian = std::endian::native == std::endian::little;
    if (image->bits_per_pixel != 32 || image->red_mask != 0xFF0000 || image->green_mask != 0xFF00 ||
        image->blue_mask != 0xFF || image->byte_order != (littleEndian ? LSBFirst : MSBFirst) ||
        image->bytes_per_line % 4 != 0) {
        XDestroyImage(image);
        image = nullptr;
        return false;
    }
    segment.shmid =
        shmget(IPC_PRIVATE, size_t(image->bytes_per_line) * size_t(height), IPC_CREAT | 0600);
    if (segment.shmid < 0) {
        XDestroyImage(image);
        image = nullptr;
        return false;
    }
    void* memory = shmat(segment.shmid, nullptr, 0);
    if (memory == reinterpret_cast<void*>(-1)) {
        shmctl(segment.shmid, IPC_RMID, nullptr);
        XDestroyImage(image);
        image = nullptr;
        return false;
    }
    segment.shmaddr = image->data = static_cast<char*>(memory);
    segment.readOnly = True;
    XSync(display, False);
    attachRefused = false;
    XErrorHandler previous = XSetErrorHandler(onAttachError);
    const bool attached = XShmAttach(display, &segment) && (XSync(display, False), !attachRefused);
    XSetErrorHandler(previous);
    // Gone once both sides let go of it, whatever ends the process.
    shmctl(segment.shmid, IPC_RMID, nullptr);
    if (!attached) {
        shmdt(segment.shmaddr);
        image->data = nullptr;
        XDestroyImage(image);
        image = nullptr;
        return false;
    }
    XGCValues values{};
    values.graphics_exposures = False;
    gc = XCreateGC(display, window, GCGraphicsExposures, &values);
    return true;
}

void XShmImage::Impl::destroy() {
    if (!image) return;
    XShmDetach(display, &segment);
    XFreeGC(display, gc);
    XSync(display, False);
    shmdt(segment.shmaddr);
    image->data = nullptr;
    XDestroyImage(image);
    image = nullptr;
    gc = nullptr;
}

// Sent at once, with no round trip: the server's completion event (which
// SDL takes in with the window's events and lets go) tells that it read the
// memory.
void XShmImage::Impl::put(int x, int y, int width, int height) {
    lastPut = NextRequest(display);
    XShmPutImage(display, window, gc, image, x, y, x, y, unsigned(width), unsigned(height), True);
    XFlush(display);
}

XShmImage::XShmImage() : impl_(std::make_unique<Impl>()) {}

XShmImage::~XShmImage() {
    close();
}

bool XShmImage::open(SDL_Window* window, int width, int height) {
    close();
    if (width <= 0 || height <= 0) return false;
    if (impl_->create(window, width, height)) return true;
    impl_->destroy();
    return false;
}

void XShmImage::close() {
    impl_->destroy();
}

int XShmImage::width() const {
    return impl_->image ? impl_->image->width : 0;
}

int XShmImage::height() const {
    return impl_->image ? impl_->image->height : 0;
}

uint32_t* XShmImage::pixels() {
    return impl_->image ? reinterpret_cast<uint32_t*>(impl_->image->data) : nullptr;
}

int XShmImage::pitch() const {
    return impl_->image ? impl_->image->bytes_per_line / 4 : 0;
}

void XShmImage::waitForLastSend() {
    if (!impl_->image) return;
    // Anything the server sent after the request shows it was carried out.
    if (long(LastKnownRequestProcessed(impl_->display) - impl_->lastPut) < 0)
        XSync(impl_->display, False);
}

void XShmImage::send(const std::vector<WindowArea>& boxes) {
    if (!impl_->image || boxes.empty()) return;
    if (boxes.size() > kMaxBoxes) {
        sendAll();
        return;
    }
    // The boxes come top to bottom: the first one's top is the list's.
    int left = boxes.front().x, right = left, top = boxes.front().y, bottom = top;
    std::vector<XRectangle>& clip = impl_->clip;
    clip.clear();
    for (const WindowArea& box : boxes) {
        left = std::min(left, box.x);
        right = std::max(right, box.x + box.width);
        bottom = std::max(bottom, box.y + box.height);
        clip.push_back({short(box.x), short(box.y), static_cast<unsigned short>(box.width),
                        static_cast<unsigned short>(box.height)});
    }
    XSetClipRectangles(impl_->display, impl_->gc, 0, 0, clip.data(), int(clip.size()), YXBanded);
    impl_->put(left, top, right - left, bottom - top);
}

void XShmImage::sendAll() {
    if (!impl_->image) return;
    XSetClipMask(impl_->display, impl_->gc, None);
    impl_->put(0, 0, impl_->image->width, impl_->image->height);
}

}  // namespace hosts
