// The parts of the window to send after the changed bytes of a page were
// scaled into it: a short list of rectangles around the changes, neighbours
// merged, at most kMaxAreas of them, or the one box around all changes
// when that costs less. Sending a rectangle costs the window system a
// request besides its pixels.
#pragma once

#include <vector>

#include "hosts/sdl/picture_scaler.h"
#include "pc/page_changes.h"

namespace hosts {

struct WindowArea {
    int x = 0, y = 0, width = 0, height = 0;  // in window pixels
    bool operator==(const WindowArea&) const = default;
};

class UpdateAreas {
  public:
    static constexpr int kMaxAreas = 48;
    // What one more rectangle costs, as so many pixels sent.
    static constexpr int kAreaCost = 2048;

    // The areas of the window that show the changed bytes, through the
    // scaler's picture. Empty when nothing changed.
    const std::vector<WindowArea>& cover(const pc::PageChanges& changes,
                                         const PictureScaler& scaler);

  private:
    WindowArea inWindow(int left, int top, int right, int bottom,
                        const PictureScaler& scaler) const;

    std::vector<uint64_t> lineCells_;  // per page line, a bit per two display bytes changed
    std::vector<WindowArea> areas_;
};

}  // namespace hosts
