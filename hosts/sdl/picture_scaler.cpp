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
__attribute__((target("ssse3"))) void spreadShuffled(const uint32_t* source, const int* starts,
                                                     const std::array<uint8_t, 16>* orders,
                                                     int blocks, uint32_t* out) {
    for (int b = 0; b < blocks; ++b) {
        __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + starts[b]));
        __m128i order = _mm_loadu_si128(reinterpret_cast<const __m128i*>(orders[b].data()));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * b), _mm_shuffle_epi8(four, order));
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
#ifdef YULEMERE_X86
    if (shuffled_) {
        int first = from / 4, end = std::min((to + 3) / 4, int(blockStart_.size()));
        if (first < end) {
            spreadShuffled(source, &blockStart_[size_t(first)], &blockOrder_[size_t(first)],
                           end - first, out + 4 * first);
            x = std::max(x, 4 * end);
        }
    }
#endif
    if (x >= to) return;
    // What is left, one picture pixel at a time.
    int column =
        int(std::upper_bound(firstColumn_.begin(), firstColumn_.end(), x) - firstColumn_.begin()) -
        1;
    for (; x < to; ++x) {
        while (firstColumn_[size_t(column) + 1] <= x) ++column;
        out[x] = source[column];
    }
}

void PictureScaler::spreadColumns(const uint32_t* page, int y, int from, int to, uint32_t* surface,
                                  int pitch) const {
    int first = firstRow_[size_t(y)], left = firstColumn_[size_t(from)];
    int right = firstColumn_[size_t(to)];
    if (first == firstRow_[size_t(y) + 1] || left == right) return;
    uint32_t* row = surface + size_t(picture_.y + first) * size_t(pitch) + size_t(picture_.x);
    spreadLine(page + size_t(y) * size_t(pageWidth_), left, right, row);
}

void PictureScaler::copyDown(int y, int from, int to, uint32_t* surface, int pitch) const {
    int first = firstRow_[size_t(y)], end = firstRow_[size_t(y) + 1];
    int left = firstColumn_[size_t(from)], right = firstColumn_[size_t(to)];
    const uint32_t* row =
        surface + size_t(picture_.y + first) * size_t(pitch) + size_t(picture_.x + left);
    const size_t bytes = size_t(right - left) * sizeof(uint32_t);
    for (int line = first + 1; line < end; ++line)
        std::memcpy(surface + size_t(picture_.y + line) * size_t(pitch) + size_t(picture_.x + left),
                    row, bytes);
}

void PictureScaler::scaleLine(const uint32_t* page, int y, int from, int to, uint32_t* surface,
                              int pitch) const {
    spreadColumns(page, y, from, to, surface, pitch);
    copyDown(y, from, to, surface, pitch);
}

void PictureScaler::scaleLines(const uint32_t* page, int from, int to, uint32_t* surface,
                               int pitch) const {
    for (int y = from; y < to; ++y) scaleLine(page, y, 0, pageWidth_, surface, pitch);
}

}  // namespace hosts
