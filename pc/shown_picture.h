// What a display shows of the VGA, kept up to date by what was written: the
// shown page as 0xAARRGGBB pixels, and at each update the display bytes
// that changed since the last one. Only offsets written since the display
// last showed their page are looked at, and only those whose planes differ
// from the picture are turned into pixels again.
//
// The two pages the program alternates are followed apart: on a flip to the
// other page, that page differs from the picture where it was written since
// it was last shown, or where the picture changed since then. The whole page
// is taken again on a new mode, a start address other than the two pages', or
// new colours (palette registers or DAC).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "pc/page_changes.h"
#include "pc/vga.h"

namespace pc {

class ShownPicture {
  public:
    // Brings the picture up to the page the VGA shows now; the changes stay
    // valid until the next update.
    const PageChanges& update(Vga& vga);

    int lines() const { return lines_ < 0 ? 0 : lines_; }  // 0 in text mode
    // Vga::kWidth x lines() pixels.
    const uint32_t* pixels() const { return pixels_.data(); }

  private:
    void takeWhole(Vga& vga, uint16_t start);
    void takeWritten(Vga& vga, uint16_t start);
    bool followsTwoPages(uint16_t start, uint16_t other) const;

    int lines_ = -1;  // -1: nothing taken yet
    uint16_t start_ = 0;
    bool haveOther_ = false;  // otherStart_ holds the page shown before this one
    uint16_t otherStart_ = 0;
    std::array<uint32_t, attribute_index::kPaletteCount> colours_{};

    std::vector<uint32_t> words_;  // the plane words of the picture, per page offset
    std::vector<uint32_t> pixels_;
    // Per page offset, for each of the two pages: the picture changed there
    // since that page was last shown.
    std::vector<uint64_t> pictureChanged_, pictureChangedForOther_;
    std::vector<uint64_t> written_;  // scratch: the page's writes taken from the VGA
    PageChanges changes_;
};

}  // namespace pc
