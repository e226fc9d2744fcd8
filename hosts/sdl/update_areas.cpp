/*
 * Turns the changed bytes of a page into the window rectangles to redraw. cover settles for a few
 * areas that may take in unchanged pixels, while bands follows the changed runs and sets no limit
 * on their number. Both answer a whole-page change with one area, and both return a reference to
 * the same areas_, so a result lasts only until the next call of either.
 */
#include "hosts/sdl/update_areas.h"

#include <algorithm>
#include <bit>

namespace hosts {

namespace {

constexpr int kBytesPerLine = pc::PageChanges::kBytesPerLine;
constexpr int kCellBytes = 2;  // a line's 40 cells fit a word

}  // namespace

const std::vector<WindowArea>& UpdateAreas::cover(const pc::PageChanges& changes,
                                                  const PictureScaler& scaler) {
    areas_.clear();
    const int lines = changes.lines();
    if (!changes.any()) return areas_;
    if (changes.whole()) {
        areas_.push_back(inWindow(0, 0, kBytesPerLine, lines, scaler));
        return areas_;
    }
    lineCells_.assign(size_t(lines), 0);
    int top = lines, bottom = 0;
    uint64_t columns = 0;
    changes.forEachRun([&](int line, int first, int end) {
        const int from = first / kCellBytes, last = (end - 1) / kCellBytes;
        // Sets bits from to last: bytes 3 up to but not including 7 touch cells 1 to 3, and (2 <<
        // 2) - 1 = 7 shifted by 1 gives binary 1110.
        lineCells_[size_t(line)] |= ((uint64_t(2) << (last - from)) - 1) << from;
        top = std::min(top, line);
        // Takes the latest line as the lowest, which relies on runs arriving in rising line order.
        bottom = line + 1;
    });
    for (uint64_t cells : lineCells_) columns |= cells;
    const int left = std::countr_zero(columns) * kCellBytes;
    const int right = (64 - std::countl_zero(columns)) * kCellBytes;
    const WindowArea bounds = inWindow(left, top, right, bottom, scaler);
    // The price to beat: window pixels plus a fixed charge per area, so that many small areas can
    // lose to one large one.
    const long long boundsCost = (long long)bounds.width * bounds.height + kAreaCost;

    // Bands of lines, in each the runs of cells that hold changes (short
    // gaps bridged); taller bands and wider gaps until few enough remain.
    for (int band = 4, gap = 1; band < 2 * lines; band *= 2, gap *= 2) {
        areas_.clear();
        long long cost = 0;
        for (int from = top; from < bottom && int(areas_.size()) <= kMaxAreas; from += band) {
            uint64_t cells = 0;
            // First and last changed line of the band; unchanged lines at its edges are left out
            // of the area.
            int first = -1, last = -1;
            for (int y = from; y < std::min(from + band, bottom); ++y) {
                if (lineCells_[size_t(y)] == 0) continue;
                cells |= lineCells_[size_t(y)];
                if (first < 0) first = y;
                last = y;
            }
            while (cells != 0) {
                const int start = std::countr_zero(cells);
                // With cells at binary 1011 and a gap of 1, the run 0 to 2 bridges cell 2 and ends
                // at 4, giving one area instead of two.
                int end = start + std::countr_one(cells >> start);
                // Bridge gaps of up to gap cells.
                for (;;) {
                    // Shifting a 64-bit word by 64 is undefined, hence the test on end here and
                    // below.
                    const uint64_t rest = end >= 64 ? 0 : cells >> end;
                    if (rest == 0 || std::countr_zero(rest) > gap) break;
                    end += std::countr_zero(rest);
                    end += std::countr_one(cells >> end);
                }
                cells = end >= 64 ? 0 : cells & (~uint64_t(0) << end);
                const WindowArea area =
                    inWindow(start * kCellBytes, first, end * kCellBytes, last + 1, scaler);
                // A picture smaller than the page can scale an area down to nothing; it is dropped
                // and adds no cost.
                if (area.width <= 0 || area.height <= 0) continue;
                areas_.push_back(area);
                cost += (long long)area.width * area.height + kAreaCost;
            }
        }
        // Too many areas: try again with bands twice as tall and gaps twice as wide.
        if (int(areas_.size()) > kMaxAreas) continue;
        if (cost >= boundsCost) areas_.assign(1, bounds);
        return areas_;
    }
    areas_.assign(1, bounds);
    return areas_;
}

// Collects the spans of one line at a time and lets endLine turn them into areas, so the runs of a
// line must arrive together.
const std::vector<WindowArea>& UpdateAreas::bands(const pc::PageChanges& changes,
                                                  const PictureScaler& scaler) {
    areas_.clear();
    spans_.clear();
    bandStart_ = 0;
    if (!changes.any()) return areas_;
    if (changes.whole()) {
        areas_.push_back(inWindow(0, 0, kBytesPerLine, changes.lines(), scaler));
        return areas_;
    }
    const int pageWidth = kBytesPerLine * 8;
    int current = -1;
    changes.forEachRun([&](int line, int first, int end) {
        if (line != current) {
            if (current >= 0) endLine(current, scaler);
            current = line;
        }
        // Bytes become page pixels, eight to a byte, and then window columns.
        spans_.push_back({scaler.firstColumn(std::min(first * 8, pageWidth)),
                          scaler.firstColumn(std::min(end * 8, pageWidth))});
    });
    // endLine otherwise runs only when the line changes, so the last line needs its own call.
    if (current >= 0) endLine(current, scaler);
    return areas_;
}

void UpdateAreas::endLine(int line, const PictureScaler& scaler) {
    const PictureRect& picture = scaler.picture();
    // Window rows this page line fills; a picture shorter than the page can leave it none, and its
    // spans are then discarded.
    const int top = scaler.firstLine(line), rows = scaler.firstLine(line + 1) - top;
    if (rows <= 0) {
        spans_.clear();
        return;
    }
    // Spans that meet in the window (a picture narrower than the page) become one.
    size_t kept = 0;
    // Compacts in place: 0-5, 5-9 and 12-14 become 0-9 and 12-14. Spans must run from left to
    // right.
    for (const Span& span : spans_) {
        if (span.right <= span.left) continue;
        if (kept > 0 && span.left <= spans_[kept - 1].right)
            spans_[kept - 1].right = span.right;
        else
            spans_[kept++] = span;
    }
    spans_.resize(kept);
    const int y = picture.y + top;
    const size_t above = areas_.size() - bandStart_;
    // The latest band, starting at bandStart_, can grow only if it ends right where this line
    // begins and has the same spans. Two touching lines of 2 rows each then share areas 4 rows
    // high; any difference starts a new band.
    bool alike = above == spans_.size() && above > 0 &&
                 areas_[bandStart_].y + areas_[bandStart_].height == y;
    for (size_t i = 0; alike && i < above; ++i)
        alike = areas_[bandStart_ + i].x == picture.x + spans_[i].left &&
                areas_[bandStart_ + i].width == spans_[i].right - spans_[i].left;
    if (alike) {
        for (size_t i = bandStart_; i < areas_.size(); ++i) areas_[i].height += rows;
    } else if (!spans_.empty()) {
        bandStart_ = areas_.size();
        for (const Span& span : spans_)
            areas_.push_back({picture.x + span.left, y, span.right - span.left, rows});
    }
    spans_.clear();
}

// Takes bytes across and lines down, right and bottom exclusive. Sizes are differences of scaled
// edges, so areas that share a page edge also meet in the window, without a gap or overlap from
// rounding.
WindowArea UpdateAreas::inWindow(int left, int top, int right, int bottom,
                                 const PictureScaler& scaler) const {
    const PictureRect& picture = scaler.picture();
    const int lines = scaler.pageHeight();
    left = std::min(left, kBytesPerLine) * 8;
    right = std::min(right, kBytesPerLine) * 8;
    top = std::min(top, lines);
    bottom = std::min(bottom, lines);
    const int x = picture.x + scaler.firstColumn(left), y = picture.y + scaler.firstLine(top);
    return {x, y, picture.x + scaler.firstColumn(right) - x,
            picture.y + scaler.firstLine(bottom) - y};
}

}  // namespace hosts
