// Where a page differs from the one on screen before it, in pieces of 16
// pixels of a line, so that only those are scaled and sent to the window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hosts {

class PageChanges {
  public:
    static constexpr int kPiece = 16;  // pixels of a line
    static constexpr int kMaxWidth = 64 * kPiece;

    // Compares lines [0, height) of two pages of width pixels (a multiple
    // of kPiece, at most kMaxWidth). True when anything differs.
    bool compare(const uint32_t* now, const uint32_t* before, int width, int height);
    // Everything differs (a new window, mode or picture size).
    void all(int width, int height);

    bool any() const { return bottom_ > top_; }
    // Bit i: pixels [i * kPiece, (i + 1) * kPiece) of line y differ.
    uint64_t line(int y) const { return lines_[std::size_t(y)]; }
    // The box around every change: lines [top, bottom), pixels [left, right).
    int top() const { return top_; }
    int bottom() const { return bottom_; }
    int left() const { return left_; }
    int right() const { return right_; }

  private:
    void bound(int width, int height);

    std::vector<uint64_t> lines_;
    int top_ = 0, bottom_ = 0, left_ = 0, right_ = 0;
};

}  // namespace hosts
