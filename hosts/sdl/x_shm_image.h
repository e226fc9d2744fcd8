// The window's pixels in memory shared with the X server (MIT-SHM), for a
// window of SDL's on an X server: the host scales the picture into them, and
// a frame goes out as one request that the server clips to the changed
// boxes. SDL's window surface sends each rectangle as a request of its own,
// and the X server pays for every one of them; a box of a clip list costs
// it far less.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "hosts/sdl/update_areas.h"

namespace hosts {

class XShmImage {
  public:
    XShmImage();
    ~XShmImage();
    XShmImage(const XShmImage&) = delete;
    XShmImage& operator=(const XShmImage&) = delete;

    // An image of width x height for the window. False where the window is
    // not on an X server, the server shares no memory with this process (a
    // display over the network) or its pixels are not 32-bit 0xRRGGBB.
    bool open(SDL_Window* window, int width, int height);
    void close();

    int width() const;
    int height() const;
    uint32_t* pixels();
    int pitch() const;  // in pixels

    // The server reads the pixels while it carries out a send, after the
    // call returns: before they are written again, the last send must be
    // done. Its completion event has mostly come in with the window's
    // events by then; otherwise this waits for the server (a round trip).
    void waitForLastSend();
    // Sends the boxes, given in y-x bands: top to bottom, each band's boxes
    // on the same rows, left to right and apart.
    void send(const std::vector<WindowArea>& boxes);
    void sendAll();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace hosts
