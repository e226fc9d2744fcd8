#include "hosts/sdl/sdl_display.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <utility>

#include "hosts/sdl/first_window_size.h"
#include "hosts/sdl/video_start.h"
#include "hosts/sdl/window_icon.h"
#include "pc/vga.h"

namespace hosts {

namespace {

constexpr uint32_t GL_RENDERER_NAME = 0x1F01;  // glGetString(GL_RENDERER)

}  // namespace

SdlDisplay::~SdlDisplay() {
    if (staging_) SDL_FreeSurface(staging_);
    if (texture_) SDL_DestroyTexture(texture_);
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
    if (inForeignWindow() ? !adoptForeignWindow() : !createWindow()) {
        why = std::string(inForeignWindow() ? "cannot draw into the window given: "
                                            : "cannot open a window: ") +
              SDL_GetError();
        return false;
    }
    // The program never shows the mouse pointer; another program's window
    // keeps its own (the root window's would stay hidden after the run).
    if (!inForeignWindow()) SDL_ShowCursor(SDL_DISABLE);
    page_.assign(size_t(pc::Vga::kWidth) * 480, 0);
    shownPage_.assign(page_.size(), 0);
    shownHeight_ = -1;
    redrawAll_ = true;
    return true;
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
    return renderer_ || SDL_GetWindowSurface(window_) != nullptr;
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

// As a screen-saver hack: the picture is drawn into the window surface, so
// that nothing is made again for OpenGL and the window stays as it was given.
bool SdlDisplay::adoptForeignWindow() {
    uint32_t id =
        pictureWindow_ == PictureWindow::Root ? ForeignWindow::rootWindow() : givenWindow_;
    window_ = foreign_.adopt(id);
    if (window_ && SDL_GetWindowSurface(window_)) return true;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    std::fprintf(stderr, "yulemere: no X window %#x to draw into\n", unsigned(id));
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

// The shown page as pixels, and where it differs from the one on screen.
void SdlDisplay::renderPage(const pc::Vga& vga, int height) {
    if (height > 0) vga.renderShownPage(page_.data());
    if (height != shownHeight_)
        changes_.all(pc::Vga::kWidth, height);
    else
        changes_.compare(page_.data(), shownPage_.data(), pc::Vga::kWidth, height);
}

void SdlDisplay::present(const pc::Vga& vga) {
    if (!window_) return;
    int height = vga.height();
    renderPage(vga, height);
    bool changed = height != shownHeight_ || changes_.any();
    if (renderer_)
        presentToRenderer(height, changed);
    else
        presentToSurface(height, changed);
    if (changed) {
        std::swap(page_, shownPage_);
        shownHeight_ = height;
    }
}

void SdlDisplay::presentToSurface(int height, bool changed) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return;
    PictureRect picture = pictureRect(surface->w, surface->h);
    if (height != shownHeight_ || !(scaler_.picture() == picture) || scaler_.pageHeight() != height)
        redrawAll_ = true;
    if (!changed && !redrawAll_) {
        if (exposed_) SDL_UpdateWindowSurface(window_);
        exposed_ = false;
        return;
    }
    if (redrawAll_) {
        scaler_.configure(pc::Vga::kWidth, height, picture);
        changes_.all(pc::Vga::kWidth, height);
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
    if (redrawAll_) SDL_FillRect(target, nullptr, 0);
    // Each run of changed pieces of each changed line.
    uint32_t* pixels = static_cast<uint32_t*>(target->pixels);
    const int pitch = target->pitch / 4;
    auto column = [](int piece) { return std::min(piece * PageChanges::kPiece, pc::Vga::kWidth); };
    for (int y = changes_.top(); y < changes_.bottom(); ++y) {
        uint64_t pieces = changes_.line(y);
        if (pieces == 0) continue;
        const int left = std::countr_zero(pieces), right = 64 - std::countl_zero(pieces);
        while (pieces != 0) {
            int first = std::countr_zero(pieces);
            int end = first + std::countr_one(pieces >> first);
            pieces &= end >= 64 ? 0 : ~uint64_t(0) << end;
            scaler_.spreadColumns(page_.data(), y, column(first), column(end), pixels, pitch);
        }
        // Between the changed pieces the line is as it was: one copy takes them all.
        scaler_.copyDown(y, column(left), column(right), pixels, pitch);
    }
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);

    SDL_Rect area{0, 0, surface->w, surface->h};
    if (!redrawAll_ && changes_.any()) {
        area.x = picture.x + scaler_.firstColumn(changes_.left());
        area.y = picture.y + scaler_.firstLine(changes_.top());
        area.w = picture.x + scaler_.firstColumn(changes_.right()) - area.x;
        area.h = picture.y + scaler_.firstLine(changes_.bottom()) - area.y;
    }
    if (!direct) SDL_BlitSurface(staging_, &area, surface, &area);
    if (redrawAll_ || exposed_)
        SDL_UpdateWindowSurface(window_);
    else if (area.w > 0 && area.h > 0)
        SDL_UpdateWindowSurfaceRects(window_, &area, 1);
    redrawAll_ = false;
    exposed_ = false;
}

void SdlDisplay::presentToRenderer(int height, bool changed) {
    if (!changed && !redrawAll_ && !exposed_) return;
    if (height > 0 && (!texture_ || textureHeight_ != height)) {
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, pc::Vga::kWidth, height);
        textureHeight_ = height;
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (height > 0 && texture_) {
        if (changed || redrawAll_)
            SDL_UpdateTexture(texture_, nullptr, page_.data(), pc::Vga::kWidth * 4);
        int width = 0, windowHeight = 0;
        SDL_GetRendererOutputSize(renderer_, &width, &windowHeight);
        PictureRect picture = pictureRect(width, windowHeight);
        SDL_Rect area{picture.x, picture.y, picture.width, picture.height};
        SDL_RenderCopy(renderer_, texture_, nullptr, &area);
    }
    SDL_RenderPresent(renderer_);
    redrawAll_ = false;
    exposed_ = false;
}

}  // namespace hosts
