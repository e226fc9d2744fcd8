// One window the picture is shown in: the shown VGA page stretched to a
// 4:3 picture, either scaled by us into the window (only the bytes that
// changed, sent as a short list of rectangles or as one clip list through
// memory shared with the X server) or, where a graphics processor exists,
// by a renderer from a streaming texture that takes only the changed
// lines. A window of our own (one on each monitor full screen) or another
// program's. With --fps the frame rate's box (fps_overlay.h) is drawn over
// the picture as it is sent.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "hosts/sdl/first_window_size.h"
#include "hosts/sdl/fps_overlay.h"
#include "hosts/sdl/monitors.h"
#include "hosts/sdl/picture_scaler.h"
#include "hosts/sdl/update_areas.h"
#include "hosts/sdl/x_shm_image.h"
#include "hosts/sdl/x_visibility.h"
#include "pc/shown_picture.h"

namespace hosts {

class ShownWindow {
  public:
    ShownWindow() = default;
    ~ShownWindow();
    ShownWindow(const ShownWindow&) = delete;
    ShownWindow& operator=(const ShownWindow&) = delete;

    // A window of our own on the monitor, full screen or of the windowed
    // size centred on it. False when SDL makes none (sdlFailure() says why).
    bool create(const Monitor& monitor, WindowSize windowed, bool fullscreen);
    // Another program's window, drawn into through its surface or the
    // shared image, so that nothing is made again for OpenGL and the window
    // stays as it was given. False when neither can be had; the window
    // stays ours to destroy.
    bool adopt(SDL_Window* window);
    SDL_Window* window() const { return window_; }
    uint32_t id() const { return window_ ? SDL_GetWindowID(window_) : 0; }

    // Full screen on the monitor, or back to a window of that size centred
    // on it.
    void setFullscreen(bool on, const Monitor& monitor, WindowSize windowed);

    // Some of the window can be seen: it is mapped, not minimised and not
    // wholly covered. A window that nobody sees is sent nothing.
    bool seen() const { return visible_ && !visibility_.covered() && !visibility_.unmapped(); }
    // The picture changed while the window was not seen, and the changes
    // went to another window: the whole picture next time.
    void missedChanges() { redrawAll_ = true; }
    // Whether the next present sends the whole picture (new, resized,
    // another mode), for a picture of that many lines.
    bool wholePictureDue(int lines) const { return redrawAll_ || lines != shownLines_; }

    // Shows the picture's changes at once (all of it when due; the box
    // drawn anew when boxChanged): the host chooses the refresh.
    void present(const pc::ShownPicture& picture, const pc::PageChanges& changes, FpsOverlay* fps,
                 bool boxChanged);

    // The window changed its size, or needs its picture again.
    void resized() { redrawAll_ = true; }
    void exposed() { exposed_ = true; }
    // Hidden or minimised (false), on screen again (true).
    void setVisible(bool visible) {
        exposed_ = exposed_ || (visible && !visible_);
        visible_ = visible;
    }
    // An event of the window system itself.
    void systemEvent(const SDL_SysWMmsg& message) {
        const bool wasSeen = seen();
        visibility_.handle(message);
        // What the server kept of a covered or unmapped window (a backing
        // store) is stale: the whole picture again.
        exposed_ = exposed_ || (!wasSeen && seen());
    }

    // Where the picture stands in the window, in window coordinates.
    PictureRect pictureInWindow() const;

  private:
    bool tryGpuRenderer();
    void setIcon();
    bool useSharedImage();
    bool prepareScaling(const pc::ShownPicture& picture, const pc::PageChanges& changes, int width,
                        int height);
    void scaleInto(const pc::ShownPicture& picture, const pc::PageChanges& changes,
                   uint32_t* pixels, int pitch, int height);
    void presentToImage(const pc::ShownPicture& picture, const pc::PageChanges& changes,
                        FpsOverlay* fps);
    void presentToSurface(const pc::ShownPicture& picture, const pc::PageChanges& changes,
                          FpsOverlay* fps);
    void presentToRenderer(const pc::ShownPicture& picture, const pc::PageChanges& changes,
                           FpsOverlay* fps, bool boxChanged);
    void drawFps(FpsOverlay* fps, uint32_t* pixels, int pitch);
    void renderFps(FpsOverlay& fps, const PictureRect& picture, bool boxChanged);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;  // only where a graphics processor draws
    SDL_Texture* texture_ = nullptr;
    int textureHeight_ = 0;
    XVisibility visibility_;  // a window wholly covered is sent nothing until it comes out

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
    SDL_Texture* fpsTexture_ = nullptr;  // the box, with a renderer
    int fpsTextureWidth_ = 0, fpsTextureHeight_ = 0;
};

}  // namespace hosts
