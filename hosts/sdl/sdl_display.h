// What the window host shows the picture in: a window of our own, full
// screen on every monitor (a window on each) or in a window, or as a
// screen-saver hack another program's window. The shown VGA page is turned
// into pixels once a frame, for all of them (shown_window.h shows it in
// each).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hosts/sdl/first_window_size.h"
#include "hosts/sdl/foreign_window.h"
#include "hosts/sdl/fps_overlay.h"
#include "hosts/sdl/monitors.h"
#include "hosts/sdl/sdl_options.h"
#include "hosts/sdl/shown_window.h"
#include "hosts/sdl/x_connection.h"
#include "pc/shown_picture.h"

namespace hosts {

class SdlDisplay {
  public:
    static constexpr int kVgaRefreshHz = 70;  // the VGA's own in the program's modes

    // Full screen unless options.window; in another program's window with
    // --root or --window-id.
    explicit SdlDisplay(const SdlOptions& options)
        : startFullscreen_(!options.window),
          pictureWindow_(options.pictureWindow),
          givenWindow_(options.givenWindow),
          requestedDisplay_(options.display) {
        if (options.fps) fps_.emplace();
    }
    ~SdlDisplay();
    SdlDisplay(const SdlDisplay&) = delete;
    SdlDisplay& operator=(const SdlDisplay&) = delete;

    // Starts the video and opens the window (full screen: one on each
    // monitor). False when there is no display; why then says what went
    // wrong and what to do.
    bool open(std::string& why);
    bool isOpen() const { return !windows_.empty(); }

    // Shows the VGA's shown page (black in text mode) in every window, at
    // once: the host chooses the refresh.
    void present(pc::Vga& vga);
    // Some of a window can be seen: it is mapped, not minimised and not
    // wholly covered.
    bool seen() const;
    // Every picture the windows show, and those they would show while
    // hidden or covered, as it changes, to take.
    void recordInto(std::function<void(const pc::ShownPicture&)> take) {
        recordInto_ = std::move(take);
    }
    // The program flipped a page (counted with --fps).
    void pageFlipped() {
        if (fps_) fps_->programFrame(FpsOverlay::Clock::now());
    }

    // How often the display the first window is on shows a new picture: as
    // it reports, else the VGA's own 70 Hz.
    int refreshHz() const { return refreshHz_; }
    // A window moved to another display.
    void displayChanged();

    // Another program's window is never made full screen.
    void toggleFullscreen() {
        if (!inForeignWindow()) setFullscreen(!fullscreen_);
    }
    // The window with that SDL id changed its size, needs its picture
    // again, was hidden or minimised (false) or is on screen again (true).
    void resized(uint32_t window);
    void exposed(uint32_t window);
    void setVisible(uint32_t window, bool visible);

    // Where the picture stands in the window with that SDL id, in its
    // coordinates.
    PictureRect pictureInWindow(uint32_t window) const;

    bool inForeignWindow() const { return pictureWindow_ != PictureWindow::Own; }
    // An event of the window system itself (with --root or --window-id).
    void systemEvent(const SDL_SysWMmsg& message) {
        foreign_.handle(message);
        for (const std::unique_ptr<ShownWindow>& window : windows_) window->systemEvent(message);
    }
    // Another program's window, or the X server, went away under the picture.
    bool windowGone() const { return (inForeignWindow() && foreign_.gone()) || xConnectionLost(); }

  private:
    bool createWindows();
    bool adoptForeignWindow(std::string& why);
    void setFullscreen(bool on);
    // A window full screen on each monitor but the first.
    void coverOtherMonitors();
    // The monitor of the first window: --display's, else the first.
    const Monitor& firstMonitor() const { return monitors_.front(); }
    ShownWindow* windowWithId(uint32_t id) const;

    bool startFullscreen_;
    PictureWindow pictureWindow_;
    uint32_t givenWindow_;
    std::optional<int> requestedDisplay_;  // --display, 0 the first
    int refreshHz_ = kVgaRefreshHz;
    ForeignWindow foreign_;
    bool videoReady_ = false;
    // Full screen covers these, the first window on the first of them.
    std::vector<Monitor> monitors_;
    // The first is the one that goes into a window and back; the others
    // are there only full screen.
    std::vector<std::unique_ptr<ShownWindow>> windows_;
    bool fullscreen_ = false;
    WindowSize windowed_{1280, 960};

    pc::ShownPicture picture_;
    std::function<void(const pc::ShownPicture&)> recordInto_;
    std::optional<FpsOverlay> fps_;  // --fps
};

}  // namespace hosts
