/*
 * Keeps a pixel copy of the shown page together with the plane words it was made from, and reports
 * which display bytes changed. An update first chooses between taking the whole page and checking
 * only candidates: offsets written since the page was last shown, or where the picture has changed
 * since then. Candidates are compared with the stored words, and only real differences are turned
 * into pixels. On a flip between two followed pages, their change records trade places.
 */
#include "pc/shown_picture.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace pc {

namespace {

// Rounds up, so a last block of fewer than 64 offsets still gets a word.
size_t wordsFor(uint32_t bits) {
    return (bits + 63) / 64;
}

void prefetchForWrite(const void* address) {
    __builtin_prefetch(address, 1, 2);
}

// Bit i set where now[i] and before[i] differ, for count words up to 64.
uint64_t differingWords(const uint32_t* now, const uint32_t* before, size_t count) {
    uint64_t differ = 0;
    size_t i = 0;
#ifdef __SSE2__
    for (; i + 4 <= count; i += 4) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(now + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(before + i));
        const int alike = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(a, b)));
        // The mask has a bit for each equal lane. If only lane 2 differs, it is 1011, the inverse
        // is 0100, and at i = 8 that sets bit 10.
        differ |= uint64_t(~alike & 0x0F) << i;
    }
#endif
    for (; i < count; ++i)
        if (now[i] != before[i]) differ |= uint64_t(1) << i;
    return differ;
}

}  // namespace

const PageChanges& ShownPicture::update(Vga& vga) {
    const int lines = vga.height();
    const uint16_t start = vga.startAddress();
    // lines_ starts at -1, so the first update comes through here and sizes every buffer.
    if (lines != lines_) {
        lines_ = lines;
        const size_t offsets = size_t(lines) * Vga::kBytesPerLine;
        words_.assign(offsets, 0);
        pixels_.assign(offsets * 8, 0xFF000000u);
        pictureChanged_.assign(wordsFor(uint32_t(offsets)), 0);
        pictureChangedForOther_.assign(pictureChanged_.size(), 0);
        written_.assign(pictureChanged_.size(), 0);
        haveOther_ = false;
        takeWhole(vga, start);
    } else if (vga.shownColours() != colours_) {
        takeWhole(vga, start);
    } else if (start == start_) {
        takeWritten(vga, start);
    } else if (haveOther_ && start == otherStart_) {
        std::swap(start_, otherStart_);
        // The record gathered for the returning page becomes its candidate list. The one traded
        // away is all zero, since takeWhole and takeWritten both leave pictureChanged_ clear: the
        // page being left matches the picture.
        std::swap(pictureChanged_, pictureChangedForOther_);
        takeWritten(vga, start);
    } else {
        // A page not followed yet: the one before becomes the other page.
        haveOther_ = followsTwoPages(start, start_);
        // start_ is still the previous page here; it is replaced only after the branches.
        otherStart_ = start_;
        takeWhole(vga, start);
    }
    start_ = start;
    return changes_;
}

// The two pages' offsets must not meet: a write there would count for one
// page only.
bool ShownPicture::followsTwoPages(uint16_t start, uint16_t other) const {
    const uint32_t size = uint32_t(words_.size());
    // The distance is taken modulo 65536 and must reach the page size both ways round. With a size
    // of 28000, starts 0 and 32768 are 32768 apart in each direction, so both pages can be
    // followed.
    const uint32_t apart = uint16_t(start - other);
    return size > 0 && apart >= size && Vga::kPlaneSize - apart >= size;
}

void ShownPicture::takeWhole(Vga& vga, uint16_t start) {
    changes_.reset(lines_);
    changes_.markWhole();
    colours_ = vga.shownColours();
    if (lines_ == 0) return;
    const uint32_t offsets = uint32_t(words_.size());
    vga.renderPage(start, pixels_.data());
    for (uint32_t i = 0; i < offsets; ++i) words_[i] = vga.planeWord(uint16_t(start + i));
    std::fill(written_.begin(), written_.end(), 0);
    // The writes taken here go unused because the whole page has just been copied; takeWritten
    // clears written_ before filling it again.
    vga.takeWrites(start, offsets, written_.data());
    std::fill(pictureChanged_.begin(), pictureChanged_.end(), 0);
    // The other page is compared in full when it comes back.
    std::fill(pictureChangedForOther_.begin(), pictureChangedForOther_.end(), ~uint64_t(0));
}

void ShownPicture::takeWritten(Vga& vga, uint16_t start) {
    changes_.reset(lines_);
    if (lines_ == 0) return;
    std::fill(written_.begin(), written_.end(), 0);
    vga.takeWrites(start, uint32_t(words_.size()), written_.data());
    const size_t offsets = words_.size();
    const uint32_t* planes = vga.planeWords();
    for (size_t w = 0; w < written_.size(); ++w) {
        // A byte not written can still differ from the picture, because the picture may have
        // changed under it while the other page was shown.
        const uint64_t candidates = written_[w] | pictureChanged_[w];
        written_[w] = 0;
        if (candidates == 0) continue;
        pictureChanged_[w] = 0;
        // The block's words at once where they lie in one piece (no wrap at 64 KiB).
        const size_t first = w * 64, count = std::min<size_t>(64, offsets - first);
        uint64_t changed = 0;
        if (start + first + count <= Vga::kPlaneSize) {
            changed = candidates & differingWords(planes + start + first, &words_[first], count);
        } else {
            // The page runs past the end of the planes, so each candidate is looked up alone, its
            // address wrapping in 16 bits. The step bits &= bits - 1 drops the lowest set bit:
            // 1100 becomes 1000.
            for (uint64_t bits = candidates; bits != 0; bits &= bits - 1) {
                const size_t at = first + size_t(std::countr_zero(bits));
                if (at < offsets && vga.planeWord(uint16_t(start + at)) != words_[at])
                    changed |= uint64_t(1) << (at - first);
            }
        }
        if (changed == 0) continue;
        changes_.markWord(w, changed);
        // The picture moves away from the other page here, so that page must be compared at these
        // offsets when it returns.
        pictureChangedForOther_[w] |= changed;
        written_[w] = changed;  // what to turn into pixels, below
        // The pixels' memory is called in ahead: the stores below would wait on it one by one.
        for (uint64_t bits = changed; bits != 0; bits &= bits - 1)
            prefetchForWrite(&pixels_[(first + size_t(std::countr_zero(bits))) * 8]);
    }
    // By now written_ holds only the changed offsets. The word and its pixels are renewed
    // together; otherwise later comparisons would test against something the picture does not
    // show.
    for (size_t w = 0; w < written_.size(); ++w) {
        const size_t first = w * 64;
        for (uint64_t bits = written_[w]; bits != 0; bits &= bits - 1) {
            const size_t at = first + size_t(std::countr_zero(bits));
            words_[at] = vga.planeWord(uint16_t(start + at));
            vga.renderByte(uint16_t(start + at), &pixels_[at * 8]);
        }
    }
}

}  // namespace pc
