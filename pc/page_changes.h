// Which display bytes of a shown page changed, eight pixels each: bit
// y * 80 + b for byte b of line y, the order of the page in display memory.
// A host sends only those to its screen.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pc {

class PageChanges {
  public:
    static constexpr int kBytesPerLine = 80;

    // Nothing changed, on a page of lines lines.
    void reset(int lines) {
        lines_ = lines;
        whole_ = false;
        bits_.assign((size_t(lines) * kBytesPerLine + 63) / 64 + 1, 0);
    }
    // Every byte changed: the host takes the whole page.
    void markWhole() { whole_ = true; }
    // ORs in the changed bytes of offsets [64 * word, 64 * word + 64).
    void markWord(size_t word, uint64_t bits) { bits_[word] |= bits; }

    int lines() const { return lines_; }
    bool whole() const { return whole_; }
    bool any() const {
        if (whole_) return lines_ > 0;
        for (uint64_t word : bits_)
            if (word != 0) return true;
        return false;
    }
    bool changed(int line, int byte) const {
        const size_t at = size_t(line) * kBytesPerLine + size_t(byte);
        return whole_ || (bits_[at >> 6] >> (at & 63) & 1) != 0;
    }

    // visit(line, firstByte, endByte) for each run of changed bytes within
    // a line, top to bottom and left to right (a whole page gives its lines).
    template <typename Visit>
    void forEachRun(Visit visit) const;

  private:
    // 64 bits from bit at on (the words hold one to spare at the end).
    uint64_t bitsAt(size_t at) const {
        const size_t word = at >> 6, shift = at & 63;
        if (shift == 0) return bits_[word];
        return bits_[word] >> shift | bits_[word + 1] << (64 - shift);
    }
    // The first set bit from bit from on of a line's bits (low: bytes 0-63,
    // high: bytes 64-79), or kBytesPerLine.
    static int nextSet(uint64_t low, uint64_t high, int from) {
        if (from < 64) {
            const uint64_t rest = low & (~uint64_t(0) << from);
            if (rest != 0) return std::countr_zero(rest);
            from = 64;
        }
        if (from >= kBytesPerLine) return kBytesPerLine;
        const uint64_t rest = high & (~uint64_t(0) << (from - 64));
        return rest != 0 ? 64 + std::countr_zero(rest) : kBytesPerLine;
    }

    int lines_ = 0;
    bool whole_ = false;
    std::vector<uint64_t> bits_;
};

template <typename Visit>
void PageChanges::forEachRun(Visit visit) const {
    for (int y = 0; y < lines_; ++y) {
        if (whole_) {
            visit(y, 0, kBytesPerLine);
            continue;
        }
        const size_t at = size_t(y) * kBytesPerLine;
        const uint64_t low = bitsAt(at), high = bitsAt(at + 64) & 0xFFFF;
        if ((low | high) == 0) continue;
        int byte = nextSet(low, high, 0);
        while (byte < kBytesPerLine) {
            const int end = nextSet(~low, ~high & 0xFFFF, byte);
            visit(y, byte, end);
            byte = nextSet(low, high, end);
        }
    }
}

}  // namespace pc
