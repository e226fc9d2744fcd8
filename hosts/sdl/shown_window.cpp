#include "hosts/sdl/shown_window.h"

#include <algorithm>
#include <cstring>

#include "hosts/sdl/video_start.h"
#include "hosts/sdl/window_icon.h"
#include "pc/vga.h"

namespace hosts {

namespace {

constexpr uint32_t GL_RENDERER_NAME = 0x1F01;  // glGetString(GL_RENDERER)

// Where a window of that size stands centred on the monitor. SDL centres
// on its displays by itself, which also picks the display's X screen where
// each has one of its own; a head that SDL does not list is centred here.
void centre(SDL_Window* window, const Monitor& monitor, WindowSize size, bool created) {
    const int onDisplay = int(SDL_WINDOWPOS_CENTERED_DISPLAY(monitor.display));
    SDL_Rect display{0, 0, 0, 0};
    SDL_GetDisplayBounds(monitor.display, &display);
    const MonitorRect& bounds = monitor.bounds;
    if (bounds == MonitorRect{display.x, display.y, display.w, display.h}) {
        if (!created) SDL_SetWindowPosition(window, onDisplay, onDisplay);
        return;
    }
    SDL_SetWindowPosition(window, bounds.x + (bounds.width - size.width) / 2,
                          bounds.y + (bounds.height - size.height) / 2);
}

}  // namespace

ShownWindow::~ShownWindow() {
    image_.close();
    if (staging_) SDL_FreeSurface(staging_);
    if (texture_) SDL_DestroyTexture(texture_);
    if (fpsTexture_) SDL_DestroyTexture(fpsTexture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

bool ShownWindow::create(const Monitor& monitor, WindowSize windowed, bool fullscreen) {
    const int onDisplay = int(SDL_WINDOWPOS_CENTERED_DISPLAY(monitor.display));
    auto make = [&] {
        SDL_Window* window = SDL_CreateWindow("Yulemere", onDisplay, onDisplay, windowed.width,
                                              windowed.height, SDL_WINDOW_RESIZABLE);
        if (window) centre(window, monitor, windowed, true);
        return window;
    };
    window_ = make();
    if (!window_) return false;
    if (!tryGpuRenderer() && !window_) window_ = make();
    if (!window_) return false;
    setIcon();
    if (fullscreen) setFullscreen(true, monitor, windowed);
    visibility_.watch(window_);
    return renderer_ || useSharedImage() || SDL_GetWindowSurface(window_) != nullptr;
}

bool ShownWindow::adopt(SDL_Window* window) {
    window_ = window;
    visibility_.watch(window_);
    return useSharedImage() || SDL_GetWindowSurface(window_);
}

void ShownWindow::setIcon() {
    // SDL copies the pixels: the surface only lends them for the call.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(kWindowIconRgba.data()), kWindowIconWidth, kWindowIconHeight, 32,
        kWindowIconWidth * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon) return;
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
}

// On an X server that shares memory with us, the picture goes out through
// an image of our own rather than SDL's window surface.
bool ShownWindow::useSharedImage() {
    int width = 0, height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    useImage_ = image_.open(window_, width, height);
    return useImage_;
}

// A GPU draws the scaled picture where one really exists. The software
// rasterizer that OpenGL falls back to costs far more than scaling into the
// window surface ourselves, so it is used only when asked for
// (SDL_FRAMEBUFFER_ACCELERATION=1 in the environment).
bool ShownWindow::tryGpuRenderer() {
    const char* asked = SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    bool forced = asked && (*asked == '1' || SDL_strcasecmp(asked, "true") == 0);
    if (!forced && !renderNodePresent()) return false;
    // No vsync: the host presents at the refresh it chose, and a present
    // that waited for another would take a frame's time from the program.
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    bool gpu = false;
    if (renderer_) {
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer_, &info);
        gpu = (info.flags & SDL_RENDERER_ACCELERATED) != 0;
        if (gpu && !forced && std::strncmp(info.name, "opengl", 6) == 0) {
            using GetString = const unsigned char* (*)(uint32_t);
            auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
            gpu = getString &&
                  !softwareRasterizer(reinterpret_cast<const char*>(getString(GL_RENDERER_NAME)));
        }
        if (gpu || forced) return true;
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
    }
    // The attempt may have remade the window for OpenGL: start again with a
    // plain one for the surface.
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    return false;
}

// The window's size and place are set here as well as through the full
// screen flag: without a window manager (a bare X server) the flag alone
// moves nothing.
void ShownWindow::setFullscreen(bool on, const Monitor& monitor, WindowSize windowed) {
    const MonitorRect& bounds = monitor.bounds;
    if (on) {
        SDL_SetWindowPosition(window_, bounds.x, bounds.y);
        SDL_SetWindowSize(window_, bounds.width, bounds.height);
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        SDL_SetWindowFullscreen(window_, 0);
        SDL_SetWindowSize(window_, windowed.width, windowed.height);
        centre(window_, monitor, windowed, false);
    }
    redrawAll_ = true;
}

PictureRect ShownWindow::pictureInWindow() const {
    int windowWidth = 0, windowHeight = 0;
    if (window_) SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    return pictureRect(windowWidth, windowHeight);
}

void ShownWindow::present(const pc::ShownPicture& picture, const pc::PageChanges& changes,
                          FpsOverlay* fps, bool boxChanged) {
    if (picture.lines() != shownLines_) redrawAll_ = true;
    // Once a second: the whole picture again, with the new box over it.
    if (boxChanged) redrawAll_ = true;
    if (renderer_)
        presentToRenderer(picture, changes, fps, boxChanged);
    else if (useImage_)
        presentToImage(picture, changes, fps);
    else
        presentToSurface(picture, changes, fps);
    shownLines_ = picture.lines();
}

// Whether anything is to be drawn into a window of that size: the changes,
// or all of the picture when it is new there (the scaler is then set up
// for it).
bool ShownWindow::prepareScaling(const pc::ShownPicture& picture, const pc::PageChanges& changes,
                                 int width, int height) {
    const int lines = picture.lines();
    PictureRect area = pictureRect(width, height);
    if (!(scaler_.picture() == area) || scaler_.pageHeight() != lines) redrawAll_ = true;
    if (redrawAll_) scaler_.configure(pc::Vga::kWidth, lines, area);
    return redrawAll_ || changes.any();
}

// Into 32-bit 0xRRGGBB pixels of the window's size.
void ShownWindow::scaleInto(const pc::ShownPicture& picture, const pc::PageChanges& changes,
                            uint32_t* pixels, int pitch, int height) {
    if (redrawAll_) {
        for (int y = 0; y < height; ++y)
            std::fill_n(pixels + size_t(y) * size_t(pitch), size_t(pitch), 0u);
        scaler_.scaleLines(picture.pixels(), 0, picture.lines(), pixels, pitch);
    } else {
        scaler_.scaleChanges(changes, picture.pixels(), pixels, pitch);
    }
}

void ShownWindow::presentToImage(const pc::ShownPicture& picture, const pc::PageChanges& changes,
                                 FpsOverlay* fps) {
    int width = 0, height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    if (image_.width() != width || image_.height() != height) {
        redrawAll_ = true;
        if (!image_.open(window_, width, height)) {
            // Drawn through SDL's window surface from now on.
            useImage_ = false;
            presentToSurface(picture, changes, fps);
            return;
        }
    }
    if (!prepareScaling(picture, changes, width, height)) {
        if (exposed_) image_.sendAll();
        exposed_ = false;
        return;
    }
    image_.waitForLastSend();
    scaleInto(picture, changes, image_.pixels(), image_.pitch(), height);
    drawFps(fps, image_.pixels(), image_.pitch());
    if (redrawAll_ || exposed_)
        image_.sendAll();
    else
        image_.send(areas_.bands(changes, scaler_));
    redrawAll_ = false;
    exposed_ = false;
}

void ShownWindow::presentToSurface(const pc::ShownPicture& picture, const pc::PageChanges& changes,
                                   FpsOverlay* fps) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return;
    if (!prepareScaling(picture, changes, surface->w, surface->h)) {
        if (exposed_) SDL_UpdateWindowSurface(window_);
        exposed_ = false;
        return;
    }

    const SDL_PixelFormat* format = surface->format;
    bool direct = format->BytesPerPixel == 4 && format->Rmask == 0xFF0000 &&
                  format->Gmask == 0xFF00 && format->Bmask == 0xFF;
    SDL_Surface* target = surface;
    if (!direct) {
        if (!staging_ || staging_->w != surface->w || staging_->h != surface->h) {
            if (staging_) SDL_FreeSurface(staging_);
            staging_ = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32,
                                                      SDL_PIXELFORMAT_ARGB8888);
            if (!staging_) return;
        }
        target = staging_;
    }
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
    scaleInto(picture, changes, static_cast<uint32_t*>(target->pixels), target->pitch / 4,
              target->h);
    drawFps(fps, static_cast<uint32_t*>(target->pixels), target->pitch / 4);
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);

    rects_.clear();
    if (redrawAll_) {
        rects_.push_back({0, 0, surface->w, surface->h});
    } else {
        for (const WindowArea& area : areas_.cover(changes, scaler_))
            rects_.push_back({area.x, area.y, area.width, area.height});
    }
    if (!direct)
        for (SDL_Rect& rect : rects_) SDL_BlitSurface(staging_, &rect, surface, &rect);
    if (redrawAll_ || exposed_)
        SDL_UpdateWindowSurface(window_);
    else if (!rects_.empty())
        SDL_UpdateWindowSurfaceRects(window_, rects_.data(), int(rects_.size()));
    redrawAll_ = false;
    exposed_ = false;
}

void ShownWindow::presentToRenderer(const pc::ShownPicture& picture, const pc::PageChanges& changes,
                                    FpsOverlay* fps, bool boxChanged) {
    if (!changes.any() && !redrawAll_ && !exposed_) return;
    const int lines = picture.lines();
    if (lines > 0 && (!texture_ || textureHeight_ != lines)) {
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, pc::Vga::kWidth, lines);
        textureHeight_ = lines;
        redrawAll_ = true;
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (lines > 0 && texture_) {
        const int pitch = pc::Vga::kWidth * 4;
        if (redrawAll_ || changes.whole()) {
            SDL_UpdateTexture(texture_, nullptr, picture.pixels(), pitch);
        } else {
            // Each band of neighbouring changed lines, whole lines wide.
            int bandTop = -1, bandEnd = -1;
            auto send = [&] {
                if (bandTop < 0) return;
                SDL_Rect band{0, bandTop, pc::Vga::kWidth, bandEnd - bandTop};
                SDL_UpdateTexture(texture_, &band,
                                  picture.pixels() + size_t(bandTop) * pc::Vga::kWidth, pitch);
            };
            changes.forEachRun([&](int line, int, int) {
                if (line == bandEnd - 1) return;
                if (line != bandEnd) {
                    send();
                    bandTop = line;
                }
                bandEnd = line + 1;
            });
            send();
        }
        int width = 0, windowHeight = 0;
        SDL_GetRendererOutputSize(renderer_, &width, &windowHeight);
        PictureRect area = pictureRect(width, windowHeight);
        SDL_Rect target{area.x, area.y, area.width, area.height};
        SDL_RenderCopy(renderer_, texture_, nullptr, &target);
        if (fps) renderFps(*fps, area, boxChanged);
    }
    SDL_RenderPresent(renderer_);
    redrawAll_ = false;
    exposed_ = false;
}

// Over the picture just scaled, so that its changes never cover the box.
void ShownWindow::drawFps(FpsOverlay* fps, uint32_t* pixels, int pitch) {
    if (fps) fps->drawInto(pixels, pitch, scaler_.picture());
}

void ShownWindow::renderFps(FpsOverlay& fps, const PictureRect& picture, bool boxChanged) {
    const PictureRect box = fps.box(picture);
    if (box.width == 0 || box.height == 0) return;
    // The box's texture takes its pixels only when they are drawn anew.
    bool drawnAnew = boxChanged;
    const std::vector<uint32_t>& pixels = fps.boxPixels(picture);
    if (!fpsTexture_ || fpsTextureWidth_ != fps.boxWidth() ||
        fpsTextureHeight_ != fps.boxHeight()) {
        if (fpsTexture_) SDL_DestroyTexture(fpsTexture_);
        fpsTextureWidth_ = fps.boxWidth();
        fpsTextureHeight_ = fps.boxHeight();
        fpsTexture_ =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                              fpsTextureWidth_, fpsTextureHeight_);
        if (!fpsTexture_) return;
        drawnAnew = true;
    }
    if (drawnAnew) SDL_UpdateTexture(fpsTexture_, nullptr, pixels.data(), fpsTextureWidth_ * 4);
    const SDL_Rect source{0, 0, box.width, box.height};
    const SDL_Rect target{box.x, box.y, box.width, box.height};
    SDL_RenderCopy(renderer_, fpsTexture_, &source, &target);
}

}  // namespace hosts
