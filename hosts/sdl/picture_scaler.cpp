#include "hosts/sdl/picture_scaler.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define YULEMERE_X86 1
#endif

namespace hosts {

PictureRect pictureRect(int windowWidth, int windowHeight) {
    int width = std::min(windowWidth, windowHeight * 4 / 3);
    int height = std::min(windowHeight, width * 3 / 4);
    width = std::max(width, 0);
    height = std::max(height, 0);
    return {(windowWidth - width) / 2, (windowHeight - height) / 2, width, height};
}

namespace {

// For each of pageSize page pixels, the first of the pictureSize picture
// pixels that show it (and the end as the last entry). A picture pixel shows
// the page pixel nearest to its centre: ((2p + 1) * pageSize) / (2 * pictureSize).
std::vector<int> firstShowing(int pageSize, int pictureSize) {
    std::vector<int> first(size_t(pageSize) + 1, pictureSize);
    int next = 0;
    for (int p = 0; p < pictureSize; ++p) {
        int source = int((int64_t(2 * p + 1) * pageSize) / (2 * int64_t(pictureSize)));
        while (next <= source) first[size_t(next++)] = p;
    }
    return first;
}

#ifdef YULEMERE_X86
// Blocks of four picture pixels, into lines lines of pitch pixels from out
// on, a line at a time so that each line's cache lines fill in turn.
__attribute__((target("ssse3"))) void spreadShuffled(const uint32_t* source, const int* starts,
                                                     const std::array<uint8_t, 16>* orders,
                                                     int blocks, uint32_t* out, int lines,
                                                     size_t pitch) {
    for (int line = 0; line < lines; ++line, out += pitch)
        for (int b = 0; b < blocks; ++b) {
            __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + starts[b]));
            __m128i order = _mm_loadu_si128(reinterpret_cast<const __m128i*>(orders[b].data()));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * b),
                             _mm_shuffle_epi8(four, order));
        }
}
#endif

}  // namespace

void PictureScaler::configure(int pageWidth, int pageHeight, PictureRect picture) {
    picture_ = picture;
    pageWidth_ = pageWidth;
    firstColumn_ = firstShowing(pageWidth, picture.width);
    firstRow_ = firstShowing(pageHeight, picture.height);

    // Widening, four picture pixels come from at most four neighbouring page
    // pixels: one load and one byte shuffle give them. The last block of a
    // line that does not fill four is left to the plain loop.
    shuffled_ = false;
    blockStart_.clear();
    blockOrder_.clear();
#ifdef YULEMERE_X86
    if (picture.width < pageWidth || pageWidth < 4 || !__builtin_cpu_supports("ssse3")) return;
    std::vector<int> column(size_t(picture.width));
    for (int x = 0; x < pageWidth; ++x)
        for (int p = firstColumn_[size_t(x)]; p < firstColumn_[size_t(x) + 1]; ++p)
            column[size_t(p)] = x;
    for (int p = 0; p + 4 <= picture.width; p += 4) {
        int start = std::min(column[size_t(p)], pageWidth - 4);
        std::array<uint8_t, 16> order{};
        for (int e = 0; e < 4; ++e)
            for (int byte = 0; byte < 4; ++byte)
                order[size_t(4 * e + byte)] = uint8_t(4 * (column[size_t(p + e)] - start) + byte);
        blockStart_.push_back(start);
        blockOrder_.push_back(order);
    }
    shuffled_ = true;
#endif
}

void PictureScaler::spreadLine(const uint32_t* source, int from, int to, uint32_t* out) const {
    int x = from;
    // One picture pixel at a time.
    int column =
        int(std::upper_bound(firstColumn_.begin(), firstColumn_.end(), x) - firstColumn_.begin()) -
        1;
    for (; x < to; ++x) {
        while (firstColumn_[size_t(column) + 1] <= x) ++column;
        out[x] = source[column];
    }
}

void PictureScaler::scaleLine(const uint32_t* page, int y, int from, int to, uint32_t* surface,
                              int pitch) const {
    const int first = firstRow_[size_t(y)], end = firstRow_[size_t(y) + 1];
    int left = firstColumn_[size_t(from)];
    const int right = firstColumn_[size_t(to)];
    if (first == end || left == right) return;
    const uint32_t* source = page + size_t(y) * size_t(pageWidth_);
    uint32_t* row = surface + size_t(picture_.y + first) * size_t(pitch) + size_t(picture_.x);
#ifdef YULEMERE_X86
    if (shuffled_) {
        // Each block of four picture pixels stored into every line that shows the page line.
        const int firstBlock = left / 4;
        const int endBlock = std::min((right + 3) / 4, int(blockStart_.size()));
        if (firstBlock < endBlock) {
            spreadShuffled(source, &blockStart_[size_t(firstBlock)],
                           &blockOrder_[size_t(firstBlock)], endBlock - firstBlock,
                           row + 4 * firstBlock, end - first, size_t(pitch));
            left = std::max(left, 4 * endBlock);
        }
        if (left >= right) return;
    }
#endif
    spreadLine(source, left, right, row);
    const size_t bytes = size_t(right - left) * sizeof(uint32_t);
    for (int line = 1; line < end - first; ++line)
        std::memcpy(row + size_t(line) * size_t(pitch) + size_t(left), row + size_t(left), bytes);
}

void PictureScaler::scaleLines(const uint32_t* page, int from, int to, uint32_t* surface,
                               int pitch) const {
    for (int y = from; y < to; ++y) scaleLine(page, y, 0, pageWidth_, surface, pitch);
}

void PictureScaler::scaleChanges(const pc::PageChanges& changes, const uint32_t* page,
                                 uint32_t* surface, int pitch) const {
    changes.forEachRun([&](int y, int first, int end) {
        scaleLine(page, y, first * 8, std::min(end * 8, pageWidth_), surface, pitch);
    });
}

}  // namespace hosts
