// The parts of the window to send after the changed bytes of a page were
// scaled into it. As rectangles sent one by one: a short list around the
// changes, neighbours merged, at most kMaxAreas of them, or the one box
// around all changes when that costs less, since each rectangle costs the
// window system a request besides its pixels. As a clip list sent with one
// request: boxes close around the changes, in y-x bands.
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

    // The changed bytes as boxes in y-x bands: top to bottom, the boxes of a
    // band on the same rows, left to right and apart. A band takes in the
    // following page lines whose changes lie alike. No gap is bridged: the
    // server copies a box's pixels a row at a time, and the rows of a gap
    // cost it more than one more box.
    const std::vector<WindowArea>& bands(const pc::PageChanges& changes,
                                         const PictureScaler& scaler);

  private:
    WindowArea inWindow(int left, int top, int right, int bottom,
                        const PictureScaler& scaler) const;

    // Ends the page line's boxes (spans_) as a band, or adds them to the band
    // above when that has the same ones.
    void endLine(int line, const PictureScaler& scaler);

    std::vector<uint64_t> lineCells_;  // per page line, a bit per two display bytes changed
    std::vector<WindowArea> areas_;
    struct Span {
        int left, right;  // window columns
    };
    std::vector<Span> spans_;  // of the page line being taken
    size_t bandStart_ = 0;     // where the last band's boxes start in areas_
};

}  // namespace hosts
