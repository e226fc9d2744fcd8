// The window and what is shown in it: the shown VGA page stretched to a 4:3
// picture, either scaled by us into the window surface (only the bytes that
// changed, sent as a short list of rectangles) or, where a graphics
// processor exists, by a renderer from a streaming texture that takes only
// the changed lines. Full screen on the desktop or in a window. A hidden,
// minimised or wholly covered window is sent nothing. With --fps the frame
// rate's box (fps_overlay.h) is drawn over the picture as it is sent.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "hosts/sdl/foreign_window.h"
#include "hosts/sdl/fps_overlay.h"
#include "hosts/sdl/picture_scaler.h"
#include "hosts/sdl/sdl_options.h"
#include "hosts/sdl/update_areas.h"
#include "hosts/sdl/x_connection.h"
#include "hosts/sdl/x_shm_image.h"
#include "hosts/sdl/x_visibility.h"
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

    // Starts the video and opens the window. False when there is no display;
    // why then says what went wrong and what to do.
    bool open(std::string& why);
    bool isOpen() const { return window_ != nullptr; }

    // Shows the VGA's shown page (black in text mode), at once: the host
    // chooses the refresh.
    void present(pc::Vga& vga);
    // Some of the window can be seen: it is mapped, not minimised and not
    // wholly covered.
    bool seen() const {
        return window_ && visible_ && !visibility_.covered() && !visibility_.unmapped();
    }
    // Every picture the window shows, and those it would show while hidden
    // or covered, as it changes, to take.
    void recordInto(std::function<void(const pc::ShownPicture&)> take) {
        recordInto_ = std::move(take);
    }
    // The program flipped a page (counted with --fps).
    void pageFlipped() {
        if (fps_) fps_->programFrame(FpsOverlay::Clock::now());
    }

    // How often the display the window is on shows a new picture: as it
    // reports, else the VGA's own 70 Hz.
    int refreshHz() const { return refreshHz_; }
    // The window moved to another display.
    void displayChanged();

    // Another program's window is never made full screen.
    void toggleFullscreen() {
        if (!inForeignWindow()) setFullscreen(!fullscreen_);
    }
    // The window changed its size, or needs its picture again.
    void resized() { redrawAll_ = true; }
    void exposed() { exposed_ = true; }
    // Hidden or minimised (false), on screen again (true).
    void setVisible(bool visible) {
        exposed_ = exposed_ || (visible && !visible_);
        visible_ = visible;
    }

    // Where the picture stands in the window, in window coordinates.
    PictureRect pictureInWindow() const;

    bool inForeignWindow() const { return pictureWindow_ != PictureWindow::Own; }
    // An event of the window system itself (with --root or --window-id).
    void systemEvent(const SDL_SysWMmsg& message) {
        foreign_.handle(message);
        const bool wasSeen = seen();
        visibility_.handle(message);
        // What the server kept of a covered or unmapped window (a backing
        // store) is stale: the whole picture again.
        exposed_ = exposed_ || (!wasSeen && seen());
    }
    // Another program's window, or the X server, went away under the picture.
    bool windowGone() const { return (inForeignWindow() && foreign_.gone()) || xConnectionLost(); }

  private:
    bool createWindow();
    bool adoptForeignWindow(std::string& why);
    void setIcon();
    bool tryGpuRenderer();
    void setFullscreen(bool on);
    bool useSharedImage();
    bool prepareScaling(const pc::PageChanges& changes, int width, int height);
    void scaleInto(const pc::PageChanges& changes, uint32_t* pixels, int pitch, int height);
    void presentToImage(const pc::PageChanges& changes);
    void presentToSurface(const pc::PageChanges& changes);
    void presentToRenderer(const pc::PageChanges& changes);
    void drawFps(uint32_t* pixels, int pitch);
    void renderFps(const PictureRect& picture);

    bool startFullscreen_;
    PictureWindow pictureWindow_;
    uint32_t givenWindow_;
    int requestedDisplay_;  // --display, 0 the first
    int refreshHz_ = kVgaRefreshHz;
    ForeignWindow foreign_;
    XVisibility visibility_;  // a window wholly covered is sent nothing until it comes out
    bool videoReady_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;  // only where a graphics processor draws
    SDL_Texture* texture_ = nullptr;
    int textureHeight_ = 0;
    bool fullscreen_ = false;
    int windowedWidth_ = 1280, windowedHeight_ = 960;

    pc::ShownPicture picture_;
    std::function<void(const pc::ShownPicture&)> recordInto_;
    int recordedLines_ = -1;  // of the picture last taken; -1: none yet
    PictureScaler scaler_;
    UpdateAreas areas_;
    std::vector<SDL_Rect> rects_;
    int shownLines_ = -1;  // lines of the picture in the window; -1: none yet
    XShmImage image_;      // the window's pixels shared with the X server
    bool useImage_ = false;
    SDL_Surface* staging_ = nullptr;  // for window surfaces not in 32-bit RGB
    bool redrawAll_ = true;           // window new, resized or switched
    bool exposed_ = false;            // the window needs its picture again
    bool visible_ = true;
    std::optional<FpsOverlay> fps_;      // --fps
    SDL_Texture* fpsTexture_ = nullptr;  // the box, with a renderer
    int fpsTextureWidth_ = 0, fpsTextureHeight_ = 0;
};

}  // namespace hosts
