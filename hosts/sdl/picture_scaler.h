// Stretches the VGA page to a 4:3 picture in a window, as a monitor did:
// every mode fills the same picture whatever its line count, letterboxed in
// other window shapes, each window pixel taking the nearest page pixel (no
// blending between the stretched lines).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pc/page_changes.h"

namespace hosts {

struct PictureRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PictureRect&) const = default;
};

// The largest 4:3 rectangle centred in a window of that size.
PictureRect pictureRect(int windowWidth, int windowHeight);

class PictureScaler {
  public:
    // A page of pageWidth x pageHeight pixels to the picture rectangle.
    void configure(int pageWidth, int pageHeight, PictureRect picture);
    const PictureRect& picture() const { return picture_; }
    int pageHeight() const { return int(firstRow_.size()) - 1; }

    // The picture lines that show page line y: [firstLine(y), firstLine(y + 1)),
    // relative to the picture's top; empty when the picture is shorter than
    // the page. Likewise the picture columns of page column x.
    int firstLine(int pageLine) const { return firstRow_[std::size_t(pageLine)]; }
    int firstColumn(int pageColumn) const { return firstColumn_[std::size_t(pageColumn)]; }

    // Writes columns [from, to) of page line y into a 32-bit surface (pitch
    // in pixels) at the picture rectangle, in every picture line that shows
    // it; may write a few more picture pixels around them, from the same
    // page line. page: pageWidth x pageHeight, 0xAARRGGBB.
    void scaleLine(const uint32_t* page, int y, int from, int to, uint32_t* surface,
                   int pitch) const;
    // Whole lines [from, to).
    void scaleLines(const uint32_t* page, int from, int to, uint32_t* surface, int pitch) const;
    // The changed bytes of the page (eight pixels each), or all of it.
    void scaleChanges(const pc::PageChanges& changes, const uint32_t* page, uint32_t* surface,
                      int pitch) const;

  private:
    // Picture columns [from, to) of one line, a pixel at a time.
    void spreadLine(const uint32_t* source, int from, int to, uint32_t* out) const;

    PictureRect picture_;
    int pageWidth_ = 0;
    std::vector<int> firstColumn_;  // per page column, plus the end
    std::vector<int> firstRow_;     // per page line, plus the end

    // Four picture pixels at a time, where the picture is at least as wide as
    // the page: four page pixels from blockStart_, reordered by blockOrder_.
    bool shuffled_ = false;
    std::vector<int> blockStart_;
    std::vector<std::array<uint8_t, 16>> blockOrder_;
};

}  // namespace hosts
