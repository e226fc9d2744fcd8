#include "hosts/sdl/sdl_display.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "hosts/sdl/first_window_size.h"
#include "hosts/sdl/video_start.h"
#include "hosts/sdl/window_icon.h"
#include "pc/vga.h"

namespace hosts {

namespace {

constexpr uint32_t GL_RENDERER_NAME = 0x1F01;  // glGetString(GL_RENDERER)

}  // namespace

SdlDisplay::~SdlDisplay() {
    image_.close();
    if (staging_) SDL_FreeSurface(staging_);
    if (texture_) SDL_DestroyTexture(texture_);
    if (fpsTexture_) SDL_DestroyTexture(fpsTexture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoReady_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlDisplay::open(std::string& why) {
    if (window_) return true;
    // Signals are ours (they raise the quit flag); the window surface is
    // scaled by us rather than through an OpenGL texture.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // The desktop's own screen saver and blanking stay free to come on in a
    // window; full screen keeps them off (setFullscreen).
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (!videoReady_) {
        if (!startVideo(why)) return false;
        videoReady_ = true;
    }
    if (inForeignWindow() ? !adoptForeignWindow(why) : !createWindow()) {
        if (!inForeignWindow()) why = "cannot open a window: " + sdlFailure();
        return false;
    }
    // The program never shows the mouse pointer; another program's window
    // keeps its own (the root window's would stay hidden after the run).
    if (!inForeignWindow()) SDL_ShowCursor(SDL_DISABLE);
    visibility_.watch(window_);
    displayChanged();
    watchXConnection(window_);
    shownLines_ = -1;
    redrawAll_ = true;
    return true;
}

void SdlDisplay::displayChanged() {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window_);
    const bool known =
        display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0;
    refreshHz_ = known ? mode.refresh_rate : kVgaRefreshHz;
}

bool SdlDisplay::createWindow() {
    int display = requestedDisplay_;
    if (display >= SDL_GetNumVideoDisplays()) {
        std::fprintf(stderr, "yulemere: no display %d, the first one instead\n", display);
        display = 0;
    }
    SDL_Rect usable{0, 0, 1280, 1024};
    SDL_GetDisplayUsableBounds(display, &usable);
    const WindowSize size = firstWindowSize(usable.w, usable.h);
    windowedWidth_ = size.width;
    windowedHeight_ = size.height;
    // Centred by SDL on that display, which also picks its X screen where
    // each monitor has one of its own.
    const int centred = int(SDL_WINDOWPOS_CENTERED_DISPLAY(display));
    auto create = [&] {
        return SDL_CreateWindow("Yulemere", centred, centred, size.width, size.height,
                                SDL_WINDOW_RESIZABLE);
    };
    window_ = create();
    if (!window_) return false;
    if (!tryGpuRenderer() && !window_) window_ = create();
    if (!window_) return false;
    setIcon();
    if (startFullscreen_) setFullscreen(true);
    return renderer_ || useSharedImage() || SDL_GetWindowSurface(window_) != nullptr;
}

void SdlDisplay::setIcon() {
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
bool SdlDisplay::useSharedImage() {
    int width = 0, height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    useImage_ = image_.open(window_, width, height);
    return useImage_;
}

// As a screen-saver hack: the picture is drawn into the window surface, so
// that nothing is made again for OpenGL and the window stays as it was given.
bool SdlDisplay::adoptForeignWindow(std::string& why) {
    uint32_t id =
        pictureWindow_ == PictureWindow::Root ? ForeignWindow::rootWindow() : givenWindow_;
    window_ = foreign_.adopt(id);
    if (window_ && (useSharedImage() || SDL_GetWindowSurface(window_))) return true;
    // A window destroyed before it was taken (or never there) leaves SDL
    // nothing to say: the window's id says what failed.
    char idText[16];
    std::snprintf(idText, sizeof idText, "%#x", unsigned(id));
    why = std::string("cannot draw into the window given: ") +
          (window_ ? sdlFailure() : "no X window " + std::string(idText));
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    return false;
}

// A GPU draws the scaled picture where one really exists. The software
// rasterizer that OpenGL falls back to costs far more than scaling into the
// window surface ourselves, so it is used only when asked for
// (SDL_FRAMEBUFFER_ACCELERATION=1 in the environment).
bool SdlDisplay::tryGpuRenderer() {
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
void SdlDisplay::setFullscreen(bool on) {
    fullscreen_ = on;
    const int display = std::max(SDL_GetWindowDisplayIndex(window_), 0);
    SDL_Rect bounds{0, 0, windowedWidth_, windowedHeight_};
    SDL_GetDisplayBounds(display, &bounds);
    if (on) {
        SDL_DisableScreenSaver();
        SDL_SetWindowPosition(window_, bounds.x, bounds.y);
        SDL_SetWindowSize(window_, bounds.w, bounds.h);
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        SDL_EnableScreenSaver();
        SDL_SetWindowFullscreen(window_, 0);
        SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
        SDL_SetWindowPosition(window_, int(SDL_WINDOWPOS_CENTERED_DISPLAY(display)),
                              int(SDL_WINDOWPOS_CENTERED_DISPLAY(display)));
    }
    redrawAll_ = true;
}

PictureRect SdlDisplay::pictureInWindow() const {
    int windowWidth = 0, windowHeight = 0;
    if (window_) SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    return pictureRect(windowWidth, windowHeight);
}

// A window that nobody sees takes nothing: what the program draws meanwhile
// is taken in when it is seen again, and the expose that then comes sends
// the whole picture.
void SdlDisplay::present(pc::Vga& vga) {
    const bool shown = seen();
    if (!shown && !(window_ && recordInto_)) return;
    const pc::PageChanges& changes = picture_.update(vga);
    if (recordInto_ && (changes.any() || picture_.lines() != recordedLines_)) {
        recordInto_(picture_);
        recordedLines_ = picture_.lines();
    }
    if (!shown) {
        // Taken for the recording only: the window needs all of it when seen.
        redrawAll_ = true;
        return;
    }
    if (picture_.lines() != shownLines_) redrawAll_ = true;
    if (fps_) {
        if (redrawAll_ || changes.any()) fps_->frameShown(FpsOverlay::Clock::now());
        // Once a second: the whole picture again, with the new box over it.
        if (fps_->textChanged()) redrawAll_ = true;
    }
    if (renderer_)
        presentToRenderer(changes);
    else if (useImage_)
        presentToImage(changes);
    else
        presentToSurface(changes);
    shownLines_ = picture_.lines();
}

// Whether anything is to be drawn into a window of that size: the changes,
// or all of the picture when it is new there (the scaler is then set up
// for it).
bool SdlDisplay::prepareScaling(const pc::PageChanges& changes, int width, int height) {
    const int lines = picture_.lines();
    PictureRect picture = pictureRect(width, height);
    if (!(scaler_.picture() == picture) || scaler_.pageHeight() != lines) redrawAll_ = true;
    if (redrawAll_) scaler_.configure(pc::Vga::kWidth, lines, picture);
    return redrawAll_ || changes.any();
}

// Into 32-bit 0xRRGGBB pixels of the window's size.
void SdlDisplay::scaleInto(const pc::PageChanges& changes, uint32_t* pixels, int pitch,
                           int height) {
    if (redrawAll_) {
        for (int y = 0; y < height; ++y)
            std::fill_n(pixels + size_t(y) * size_t(pitch), size_t(pitch), 0u);
        scaler_.scaleLines(picture_.pixels(), 0, picture_.lines(), pixels, pitch);
    } else {
        scaler_.scaleChanges(changes, picture_.pixels(), pixels, pitch);
    }
}

void SdlDisplay::presentToImage(const pc::PageChanges& changes) {
    int width = 0, height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    if (image_.width() != width || image_.height() != height) {
        redrawAll_ = true;
        if (!image_.open(window_, width, height)) {
            // Drawn through SDL's window surface from now on.
            useImage_ = false;
            presentToSurface(changes);
            return;
        }
    }
    if (!prepareScaling(changes, width, height)) {
        if (exposed_) image_.sendAll();
        exposed_ = false;
        return;
    }
    image_.waitForLastSend();
    scaleInto(changes, image_.pixels(), image_.pitch(), height);
    drawFps(image_.pixels(), image_.pitch());
    if (redrawAll_ || exposed_)
        image_.sendAll();
    else
        image_.send(areas_.bands(changes, scaler_));
    redrawAll_ = false;
    exposed_ = false;
}

void SdlDisplay::presentToSurface(const pc::PageChanges& changes) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return;
    if (!prepareScaling(changes, surface->w, surface->h)) {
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
    scaleInto(changes, static_cast<uint32_t*>(target->pixels), target->pitch / 4, target->h);
    drawFps(static_cast<uint32_t*>(target->pixels), target->pitch / 4);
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

void SdlDisplay::presentToRenderer(const pc::PageChanges& changes) {
    if (!changes.any() && !redrawAll_ && !exposed_) return;
    const int lines = picture_.lines();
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
            SDL_UpdateTexture(texture_, nullptr, picture_.pixels(), pitch);
        } else {
            // Each band of neighbouring changed lines, whole lines wide.
            int bandTop = -1, bandEnd = -1;
            auto send = [&] {
                if (bandTop < 0) return;
                SDL_Rect band{0, bandTop, pc::Vga::kWidth, bandEnd - bandTop};
                SDL_UpdateTexture(texture_, &band,
                                  picture_.pixels() + size_t(bandTop) * pc::Vga::kWidth, pitch);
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
        PictureRect picture = pictureRect(width, windowHeight);
        SDL_Rect area{picture.x, picture.y, picture.width, picture.height};
        SDL_RenderCopy(renderer_, texture_, nullptr, &area);
        renderFps(picture);
    }
    SDL_RenderPresent(renderer_);
    redrawAll_ = false;
    exposed_ = false;
}

// Over the picture just scaled, so that its changes never cover the box.
void SdlDisplay::drawFps(uint32_t* pixels, int pitch) {
    if (fps_) fps_->drawInto(pixels, pitch, scaler_.picture());
}

void SdlDisplay::renderFps(const PictureRect& picture) {
    if (!fps_) return;
    const PictureRect box = fps_->box(picture);
    if (box.width == 0 || box.height == 0) return;
    // The box's texture takes its pixels only when they are drawn anew.
    bool drawnAnew = fps_->textChanged();
    const std::vector<uint32_t>& pixels = fps_->boxPixels(picture);
    if (!fpsTexture_ || fpsTextureWidth_ != fps_->boxWidth() ||
        fpsTextureHeight_ != fps_->boxHeight()) {
        if (fpsTexture_) SDL_DestroyTexture(fpsTexture_);
        fpsTextureWidth_ = fps_->boxWidth();
        fpsTextureHeight_ = fps_->boxHeight();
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
