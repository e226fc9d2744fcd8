/*
 * Records which pieces of each line changed between two pages, as one 64-bit mask per line.
 * compare() fills the masks from the pixels and all() sets every piece; both then have bound()
 * derive the enclosing box, which any() reads. Each call replaces the previous result.
 */
#include "hosts/sdl/page_changes.h"

#include <bit>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace hosts {

namespace {

#ifdef __SSE2__
bool pieceDiffers(const uint32_t* a, const uint32_t* b) {
    static_assert(PageChanges::kPiece == 16);
    auto load = [](const uint32_t* p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    };
    // Sixteen pixels are four 16-byte vectors. Their XORs are ORed together, so a result byte is
    // zero only where all four agree, and equal pieces give the byte mask 0xFFFF.
    __m128i difference = _mm_or_si128(
        _mm_or_si128(_mm_xor_si128(load(a), load(b)), _mm_xor_si128(load(a + 4), load(b + 4))),
        _mm_or_si128(_mm_xor_si128(load(a + 8), load(b + 8)),
                     _mm_xor_si128(load(a + 12), load(b + 12))));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(difference, _mm_setzero_si128())) != 0xFFFF;
}
#else
bool pieceDiffers(const uint32_t* a, const uint32_t* b) {
    return std::memcmp(a, b, PageChanges::kPiece * sizeof(uint32_t)) != 0;
}
#endif

}  // namespace

bool PageChanges::compare(const uint32_t* now, const uint32_t* before, int width, int height) {
    lines_.assign(size_t(height), 0);
    const int pieces = width / kPiece;
    for (int y = 0; y < height; ++y) {
        const size_t offset = size_t(y) * size_t(width);
        // Most lines are alike or unlike as a whole: one comparison settles the first kind.
        if (std::memcmp(now + offset, before + offset, size_t(width) * sizeof(uint32_t)) == 0)
            continue;
        uint64_t mask = 0;
        for (int p = 0; p < pieces; ++p)
            if (pieceDiffers(now + offset + size_t(p * kPiece),
                             before + offset + size_t(p * kPiece)))
                mask |= uint64_t(1) << p;
        lines_[size_t(y)] = mask;
    }
    bound(width, height);
    return any();
}

void PageChanges::all(int width, int height) {
    const int pieces = width / kPiece;
    // Shifting a 64-bit value by 64 is undefined, so a 1024-pixel line takes the all-ones mask
    // directly; 640 pixels make 40 pieces and set the low 40 bits.
    lines_.assign(size_t(height), pieces >= 64 ? ~uint64_t(0) : (uint64_t(1) << pieces) - 1);
    bound(width, height);
}

void PageChanges::bound(int width, int height) {
    uint64_t columns = 0;
    // A top of height means no changed line has been found yet, since line numbers stay below it.
    top_ = height;
    bottom_ = 0;
    for (int y = 0; y < height; ++y) {
        if (lines_[size_t(y)] == 0) continue;
        columns |= lines_[size_t(y)];
        if (top_ == height) top_ = y;
        bottom_ = y + 1;
    }
    if (columns == 0) {
        top_ = bottom_ = left_ = right_ = 0;
        return;
    }
    // With only bits 1 and 2 set, left is 16 and right is 48, an exclusive end.
    left_ = std::countr_zero(columns) * kPiece;
    right_ = (64 - std::countl_zero(columns)) * kPiece;
    if (right_ > width) right_ = width;
}

}  // namespace hosts
