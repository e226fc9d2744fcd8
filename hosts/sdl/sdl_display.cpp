#include "hosts/sdl/sdl_display.h"

#include <algorithm>
#include <cstdio>

#include "hosts/sdl/video_start.h"
#include "pc/vga.h"

namespace hosts {

SdlDisplay::~SdlDisplay() {
    windows_.clear();
    if (videoReady_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlDisplay::open(std::string& why) {
    if (isOpen()) return true;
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
    if (inForeignWindow() ? !adoptForeignWindow(why) : !createWindows()) {
        if (!inForeignWindow()) why = "cannot open a window: " + sdlFailure();
        windows_.clear();
        return false;
    }
    // The program never shows the mouse pointer; another program's window
    // keeps its own (the root window's would stay hidden after the run).
    if (!inForeignWindow()) SDL_ShowCursor(SDL_DISABLE);
    displayChanged();
    watchXConnection(windows_.front()->window());
    return true;
}

void SdlDisplay::displayChanged() {
    SDL_DisplayMode mode{};
    const int display = isOpen() ? SDL_GetWindowDisplayIndex(windows_.front()->window()) : -1;
    const bool known =
        display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0;
    refreshHz_ = known ? mode.refresh_rate : kVgaRefreshHz;
}

// Every monitor, or the one --display names.
bool SdlDisplay::createWindows() {
    monitors_ = listMonitors();
    if (requestedDisplay_) {
        int display = *requestedDisplay_;
        if (display >= int(monitors_.size())) {
            std::fprintf(stderr, "yulemere: no display %d, the first one instead\n", display);
            display = 0;
        }
        monitors_ = {monitors_[size_t(display)]};
    }
    const Monitor& first = firstMonitor();
    windowed_ = firstWindowSize(first.usable.width, first.usable.height);
    auto window = std::make_unique<ShownWindow>();
    if (!window->create(first, windowed_, startFullscreen_)) return false;
    windows_.push_back(std::move(window));
    fullscreen_ = startFullscreen_;
    if (fullscreen_) {
        SDL_DisableScreenSaver();
        coverOtherMonitors();
    }
    return true;
}

// As a screen-saver hack: the picture is drawn into the window given.
bool SdlDisplay::adoptForeignWindow(std::string& why) {
    uint32_t id =
        pictureWindow_ == PictureWindow::Root ? ForeignWindow::rootWindow() : givenWindow_;
    SDL_Window* adopted = foreign_.adopt(id);
    if (adopted) {
        auto window = std::make_unique<ShownWindow>();
        if (window->adopt(adopted)) {
            windows_.push_back(std::move(window));
            return true;
        }
        why = "cannot draw into the window given: " + sdlFailure();
        return false;
    }
    // A window destroyed before it was taken (or never there) leaves SDL
    // nothing to say: the window's id says what failed.
    char idText[16];
    std::snprintf(idText, sizeof idText, "%#x", unsigned(id));
    why = std::string("cannot draw into the window given: no X window ") + idText;
    return false;
}

// Full screen the first window covers the first monitor and a window of
// its own each other one; back in a window, those go.
void SdlDisplay::setFullscreen(bool on) {
    fullscreen_ = on;
    if (on)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
    windows_.front()->setFullscreen(on, firstMonitor(), windowed_);
    windows_.resize(1);
    if (on) coverOtherMonitors();
}

void SdlDisplay::coverOtherMonitors() {
    for (size_t i = 1; i < monitors_.size(); ++i) {
        auto window = std::make_unique<ShownWindow>();
        if (!window->create(monitors_[i], windowed_, true)) {
            std::fprintf(stderr, "yulemere: no window on monitor %zu: %s\n", i,
                         sdlFailure().c_str());
            continue;
        }
        windows_.push_back(std::move(window));
    }
}

ShownWindow* SdlDisplay::windowWithId(uint32_t id) const {
    for (const std::unique_ptr<ShownWindow>& window : windows_)
        if (window->id() == id) return window.get();
    return nullptr;
}

void SdlDisplay::resized(uint32_t window) {
    if (ShownWindow* shown = windowWithId(window)) shown->resized();
}

void SdlDisplay::exposed(uint32_t window) {
    if (ShownWindow* shown = windowWithId(window)) shown->exposed();
}

void SdlDisplay::setVisible(uint32_t window, bool visible) {
    if (ShownWindow* shown = windowWithId(window)) shown->setVisible(visible);
}

PictureRect SdlDisplay::pictureInWindow(uint32_t window) const {
    ShownWindow* shown = windowWithId(window);
    if (!shown && isOpen()) shown = windows_.front().get();
    return shown ? shown->pictureInWindow() : PictureRect{};
}

bool SdlDisplay::seen() const {
    return std::any_of(windows_.begin(), windows_.end(),
                       [](const std::unique_ptr<ShownWindow>& window) { return window->seen(); });
}

// The page is turned into pixels once, for every window that is seen and
// for the recording; a window that nobody sees takes nothing. What the
// program draws meanwhile is taken in when a window is seen again: the
// whole picture when the others or the recording took the changes.
void SdlDisplay::present(pc::Vga& vga) {
    const bool shown = seen();
    if (!shown && !(isOpen() && recordInto_)) return;
    const pc::PageChanges& changes = picture_.update(vga);
    if (recordInto_ && changes.any()) recordInto_(picture_);
    bool boxChanged = false;
    if (fps_ && shown) {
        const bool whole = std::any_of(windows_.begin(), windows_.end(), [&](const auto& window) {
            return window->seen() && window->wholePictureDue(picture_.lines());
        });
        if (whole || changes.any()) fps_->frameShown(FpsOverlay::Clock::now());
        boxChanged = fps_->textChanged();
    }
    FpsOverlay* fps = fps_ ? &*fps_ : nullptr;
    for (const std::unique_ptr<ShownWindow>& window : windows_) {
        if (window->seen())
            window->present(picture_, changes, fps, boxChanged);
        else
            window->missedChanges();
    }
}

}  // namespace hosts
