/*
 * Handles mode sets, the ports the inline paths pass on, string stores, and the turning of planes
 * into pixels. Colours go from palette register through DAC into shownColours_ and colourLanes_
 * when either changes, so rendering is a plain lookup. A memory write sets a bit in written_;
 * refreshShadow and takeWrites both consume such bits, and the one that comes first hands them to
 * the other through unshown_ or stale_. renderPage brings the shadow up to date and then converts
 * it. Although const, it changes the shadow and the marks, so calls from several threads on one
 * object need a lock.
 */
#include "pc/vga.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define YULEMERE_X86 1
#endif

namespace pc {

namespace {

// For b = 0x81 the leftmost and rightmost pixels are set, so bytes 0 and 7 become 1:
// 0x0100000000000001.
constexpr std::array<uint64_t, 256> makeSpread() {
    std::array<uint64_t, 256> table{};
    for (int b = 0; b < 256; ++b)
        for (int j = 0; j < 8; ++j)
            if (b & (0x80 >> j)) table[b] |= uint64_t(1) << (8 * j);
    return table;
}

// The DAC holds 6 bits per channel; a shown level widens them to 8.
constexpr uint32_t widen(uint8_t v) {
    // Repeating the top bits at the bottom makes the range reach both ends: 63 gives 252 | 3 =
    // 255, and 42 gives 168 | 2 = 170.
    return uint32_t(v << 2 | v >> 4);
}

// EGA colour of a 6-bit value rgbRGB: primary bits give 42, secondary 21.
constexpr std::array<uint8_t, 3> egaColour(int v) {
    auto level = [&](int primary, int secondary) {
        return uint8_t(((v >> primary) & 1) * 42 + ((v >> secondary) & 1) * 21);
    };
    // 0x14 has bits 4 and 2 set: red gets 42 from bit 2, green 21 from bit 4, blue 0, which is
    // brown.
    return {level(2, 5), level(1, 4), level(0, 3)};
}

// Palette registers after a 16-colour mode set.
constexpr std::array<uint8_t, attribute_index::kPaletteCount> kDefaultPalette = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};

#ifdef YULEMERE_X86
// Sixteen decoded pixels at a time: one byte lookup per channel, then interleaved.
using ColourLanes = std::array<std::array<uint8_t, 16>, 4>;

// count has to be a multiple of 16, since a pass reads 16 colour numbers and writes 16 pixels. The
// numbers stay below 16, so they can index the 16-byte tables directly.
__attribute__((target("ssse3"))) void convertSsse3(const uint8_t* src, uint32_t* dst,
                                                   uint32_t count, const ColourLanes& lanes) {
    // These loads fault unless the lanes are 16-byte aligned, which colourLanes_ is declared to
    // be.
    const __m128i tb = _mm_load_si128(reinterpret_cast<const __m128i*>(lanes[0].data()));
    const __m128i tg = _mm_load_si128(reinterpret_cast<const __m128i*>(lanes[1].data()));
    const __m128i tr = _mm_load_si128(reinterpret_cast<const __m128i*>(lanes[2].data()));
    const __m128i ta = _mm_load_si128(reinterpret_cast<const __m128i*>(lanes[3].data()));
    for (uint32_t i = 0; i < count; i += 16) {
        __m128i idx = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        __m128i b = _mm_shuffle_epi8(tb, idx), g = _mm_shuffle_epi8(tg, idx);
        __m128i r = _mm_shuffle_epi8(tr, idx), a = _mm_shuffle_epi8(ta, idx);
        // Pairing b with g and r with a, then joining the pairs, puts the bytes in memory as B G R
        // A, which a little-endian 32-bit read sees as 0xAARRGGBB.
        __m128i bgLo = _mm_unpacklo_epi8(b, g), bgHi = _mm_unpackhi_epi8(b, g);
        __m128i raLo = _mm_unpacklo_epi8(r, a), raHi = _mm_unpackhi_epi8(r, a);
        auto* d = reinterpret_cast<__m128i*>(dst + i);
        _mm_storeu_si128(d + 0, _mm_unpacklo_epi16(bgLo, raLo));
        _mm_storeu_si128(d + 1, _mm_unpackhi_epi16(bgLo, raLo));
        _mm_storeu_si128(d + 2, _mm_unpacklo_epi16(bgHi, raHi));
        _mm_storeu_si128(d + 3, _mm_unpackhi_epi16(bgHi, raHi));
    }
}

// Eight pixels from their colour numbers (one a byte).
__attribute__((target("ssse3"))) void convertEightSsse3(uint64_t indices, uint32_t* dst,
                                                        const ColourLanes& lanes) {
    const __m128i idx = _mm_cvtsi64_si128(int64_t(indices));
    __m128i lane[4];
    for (size_t b = 0; b < 4; ++b)
        lane[b] = _mm_shuffle_epi8(
            _mm_load_si128(reinterpret_cast<const __m128i*>(lanes[b].data())), idx);
    const __m128i bg = _mm_unpacklo_epi8(lane[0], lane[1]);
    const __m128i ra = _mm_unpacklo_epi8(lane[2], lane[3]);
    auto* d = reinterpret_cast<__m128i*>(dst);
    _mm_storeu_si128(d, _mm_unpacklo_epi16(bg, ra));
    _mm_storeu_si128(d + 1, _mm_unpackhi_epi16(bg, ra));
}
#endif

// Bits [first, first + count) of a word; count from 1 to 64 - first.
uint64_t bitRun(uint32_t first, uint32_t count) {
    // A shift by 64 is undefined, hence the separate case for a full word. bitRun(60, 4) gives the
    // top four bits.
    return (count == 64 ? ~uint64_t(0) : ((uint64_t(1) << count) - 1)) << first;
}

}  // namespace

const std::array<uint64_t, 256> Vga::kSpread = makeSpread();

Vga::Vga()
    : planes_(kPlaneSize, 0),
      shadow_(size_t(kPlaneSize) * 8, 0),
      written_(kPlaneSize / 64, 0),
      stale_(kPlaneSize / 64, 0),
      unshown_(kPlaneSize / 64, 0) {
    setMode(VideoMode::Text);
}

int Vga::height() const {
    switch (mode_) {
        case VideoMode::Ega640x350:
            return 350;
        case VideoMode::Vga640x480:
            return 480;
        default:
            return 0;
    }
}

void Vga::setMode(VideoMode mode) {
    mode_ = mode;
    std::fill(planes_.begin(), planes_.end(), 0u);
    std::fill(shadow_.begin(), shadow_.end(), uint8_t(0));
    // All of memory was cleared: the shadow with it, the display not yet.
    std::fill(written_.begin(), written_.end(), uint64_t(0));
    std::fill(stale_.begin(), stale_.end(), uint64_t(0));
    std::fill(unshown_.begin(), unshown_.end(), ~uint64_t(0));
    latches_ = 0;
    gc_.fill(0);
    seq_.fill(0);
    crtc_.fill(0);
    attr_.fill(0);
    gcIndex_ = seqIndex_ = crtcIndex_ = attrIndex_ = 0;
    attrExpectData_ = false;
    // Going through the register write also resets the values derived from it, such as setReset_
    // and writeMode_, which gc_.fill leaves as they were.
    for (uint8_t i = 0; i < graphics_index::kCount; ++i) writeGraphicsRegister(i, 0);
    writeGraphicsRegister(graphics_index::kColourDontCare, 0x0F);  // all planes compared
    writeGraphicsRegister(graphics_index::kBitMask, 0xFF);         // every pixel writable
    writeSequencerRegister(sequencer_index::kMapMask, 0x0F);       // all four planes
    std::copy(kDefaultPalette.begin(), kDefaultPalette.end(), attr_.begin());
    attr_[attribute_index::kModeControl] = 0x01;  // graphics
    attr_[attribute_index::kColourPlaneEnable] = 0x0F;
    for (int i = 0; i < 256; ++i) dac_[i] = i < 64 ? egaColour(i) : std::array<uint8_t, 3>{};
    dacWriteIndex_ = dacWriteComponent_ = dacReadIndex_ = dacReadComponent_ = 0;
    // attr_ and dac_ were filled directly, past the port writes that would have refreshed the
    // shown colours.
    recomputeShownColours();
}

void Vga::writeOtherPort(uint16_t port, uint8_t value) {
    switch (port) {
        case vga_port::kAttribute:
            attributeWrite(value);
            break;
        case vga_port::kDacReadIndex:
            dacReadIndex_ = value;
            dacReadComponent_ = 0;
            break;
        case vga_port::kDacWriteIndex:
            dacWriteIndex_ = value;
            dacWriteComponent_ = 0;
            break;
        case vga_port::kDacData:
            dacWrite(value);
            break;
        case vga_port::kCrtcIndex:
            crtcIndex_ = value & (crtc_index::kCount - 1);
            break;
        case vga_port::kCrtcData:
            crtc_[crtcIndex_] = value;
            break;
        default:
            break;  // registers the program never touches
    }
}

uint8_t Vga::readPort(uint16_t port) {
    switch (port) {
        case vga_port::kAttributeRead:
            return attr_[attrIndex_];
        case vga_port::kSequencerIndex:
            return uint8_t(seqIndex_);
        case vga_port::kSequencerData:
            return uint8_t(seq_[seqIndex_]);
        case vga_port::kGraphicsIndex:
            return uint8_t(gcIndex_);
        case vga_port::kGraphicsData:
            return graphicsRegister(uint8_t(gcIndex_));
        case vga_port::kDacData:
            return dacRead();
        case vga_port::kCrtcIndex:
            return crtcIndex_;
        case vga_port::kCrtcData:
            return crtc_[crtcIndex_];
        case vga_port::kInputStatus1:
            // This read resets the index/data flip-flop, so the next byte to the attribute port is
            // taken as an index.
            attrExpectData_ = false;
            return 0;
        default:
            return 0xFF;
    }
}

void Vga::attributeWrite(uint8_t value) {
    if (!attrExpectData_) {
        attrIndex_ = value & (attribute_index::kCount - 1);
    } else {
        attr_[attrIndex_] = value & 0x3F;  // the palette registers hold 6 bits
        if (attrIndex_ < attribute_index::kPaletteCount) recomputeShownColours();
    }
    attrExpectData_ = !attrExpectData_;
}

void Vga::dacWrite(uint8_t value) {
    dacPending_[dacWriteComponent_] = value & 0x3F;  // the DAC holds 6 bits per channel
    if (++dacWriteComponent_ == 3) {
        // The entry changes with its third byte, so no half-written colour is shown. The 8-bit
        // index wraps from 255 to 0.
        dac_[dacWriteIndex_] = dacPending_;
        dacWriteComponent_ = 0;
        ++dacWriteIndex_;
        recomputeShownColours();
    }
}

uint8_t Vga::dacRead() {
    uint8_t v = dac_[dacReadIndex_][dacReadComponent_];
    if (++dacReadComponent_ == 3) {
        dacReadComponent_ = 0;
        ++dacReadIndex_;
    }
    return v;
}

void Vga::writeMemoryString(uint16_t offset, uint8_t value, uint32_t count) {
    if (trace_)
        for (uint32_t i = 0; i < count; ++i)
            trace_->push_back({uint16_t(offset + i), uint8_t(bitMask_)});
    // Neither the latches nor the registers change during the string: every
    // write computes the same word, only the Map Mask keeps what was there.
    const uint32_t data = writtenWord(value);
    // A string of 0x20 at 0xFFF0 takes two runs: 0x10 words to the end, then, with offset cut back
    // to 0, the other 0x10.
    while (count > 0) {
        const uint32_t run = std::min(count, kPlaneSize - offset);  // up to the wrap
        uint32_t* plane = &planes_[offset];
        if (mapMask_ == 0xFFFFFFFFu) {
            std::fill(plane, plane + run, data);
        } else {
            for (uint32_t i = 0; i < run; ++i)
                plane[i] = (plane[i] & ~mapMask_) | (data & mapMask_);
        }
        markWrittenRange(offset, run);
        count -= run;
        offset = uint16_t(offset + run);
    }
}

uint32_t Vga::dacColour(uint8_t index) const {
    const auto& c = dac_[index];
    return 0xFF000000u | widen(c[0]) << 16 | widen(c[1]) << 8 | widen(c[2]);
}

void Vga::recomputeShownColours() {
    for (int i = 0; i < attribute_index::kPaletteCount; ++i) {
        shownColours_[i] = dacColour(attr_[i] & 0x3F);
        // Lane b holds byte b of each colour: 0xFFAA5500 puts 00, 55, AA and FF into lanes 0 to 3.
        // Both forms have to be refreshed together, as either may be used for rendering.
        for (size_t b = 0; b < 4; ++b)
            colourLanes_[b][size_t(i)] = uint8_t(shownColours_[i] >> (8 * b));
    }
}

// Offsets [offset, offset + count) within one 64 KiB window, a block at a time.
void Vga::markWrittenRange(uint32_t offset, uint32_t count) {
    while (count > 0) {
        const uint32_t first = offset & 63;
        const uint32_t span = std::min(64 - first, count);
        // Offset 60 with count 10 sets bits 60 to 63 of word 0, then bits 0 to 5 of word 1.
        written_[offset >> 6] |= bitRun(first, span);
        offset += span;
        count -= span;
    }
}

// bits needs room for count bits and is not cleared here, so old marks in it stay.
void Vga::takeWrites(uint16_t start, uint32_t count, uint64_t* bits) {
    for (uint32_t done = 0; done < count;) {
        const uint32_t offset = (start + done) & 0xFFFF;
        const uint32_t first = offset & 63;
        const uint32_t span = std::min({64 - first, count - done, kPlaneSize - offset});
        const uint32_t block = offset >> 6;
        const uint64_t inRange = bitRun(first, span);
        // Written ones are left to the shadow; the shadow's leftovers end here.
        const uint64_t fresh = written_[block] & inRange;
        const uint64_t taken = fresh | (unshown_[block] & inRange);
        written_[block] &= ~fresh;
        stale_[block] |= fresh;
        unshown_[block] &= ~inRange;
        // Into bits [done, done + span) of the caller's words.
        const uint64_t moved = taken >> first;
        bits[done >> 6] |= moved << (done & 63);
        // With start 10 and count 100 the second span begins at done = 54 and has 46 bits: 10 go
        // into word 0, the other 36 into word 1. At done & 63 = 0 a span cannot pass the word's
        // end, so no shift by 64 arises.
        if ((done & 63) + span > 64) bits[(done >> 6) + 1] |= moved >> (64 - (done & 63));
        done += span;
    }
}

void Vga::refreshShadow(uint32_t start, uint32_t count) const {
    for (uint32_t done = 0; done < count;) {
        const uint32_t offset = (start + done) & 0xFFFF;
        const uint32_t block = offset >> 6;
        // The part of this 64-offset block that lies in the range.
        const uint32_t first = offset & 63;
        const uint32_t span = std::min(64 - first, count - done);
        const uint64_t inRange = bitRun(first, span);
        // Written ones are left to the display; the display's leftovers end here.
        const uint64_t fresh = written_[block] & inRange;
        uint64_t bits = fresh | (stale_[block] & inRange);
        written_[block] &= ~fresh;
        unshown_[block] |= fresh;
        stale_[block] &= ~inRange;
        // Visits the set bits from the lowest up; the last step clears the one just handled. The
        // test keeps __builtin_ctzll from a zero argument, for which its result is undefined.
        while (bits) {
            const uint32_t at = (block << 6) | uint32_t(__builtin_ctzll(bits));
            const uint64_t pixels = decodedPixels(planes_[at]);
            // The leftmost pixel is the lowest byte, so this copy puts it first on a little-endian
            // host, the order renderPage reads.
            std::memcpy(&shadow_[at << 3], &pixels, sizeof pixels);
            bits &= bits - 1;
        }
        done += span;
    }
}

void Vga::renderByte(uint16_t offset, uint32_t* out) const {
    // This reads the planes, not the shadow, so it is current without refreshShadow and leaves the
    // marks alone.
    const uint64_t indices = decodedPixels(planes_[offset]);
#ifdef YULEMERE_X86
    if (__builtin_cpu_supports("ssse3")) {
        convertEightSsse3(indices, out, colourLanes_);
        return;
    }
#endif
    for (int p = 0; p < 8; ++p) out[p] = shownColours_[(indices >> (8 * p)) & 0x0F];
}

void Vga::renderPage(uint16_t pageStart, uint32_t* out) const {
    const int lines = height();
    // Without graphics the picture still has 350 lines, so out needs room for 640 x 350 pixels
    // even though height() is 0.
    if (lines == 0) {
        std::fill(out, out + kWidth * 350, 0xFF000000u);
        return;
    }
    const uint32_t start = pageStart;
    const uint32_t bytes = uint32_t(lines) * kBytesPerLine;
    // Has to come before the conversion, which reads its pixels from shadow_ alone. At most 480 *
    // 80 = 38400 offsets are asked for, so a page wraps once at the most.
    refreshShadow(start, bytes);
#ifdef YULEMERE_X86
    if (__builtin_cpu_supports("ssse3")) {
        auto convert = [&](const uint8_t* src, uint32_t* dst, uint32_t count) {
            // One offset gives 8 pixels, so an odd number of offsets leaves 8 over for the plain
            // loop.
            const uint32_t whole = count & ~15u;  // a wrapping page may end mid-block
            convertSsse3(src, dst, whole, colourLanes_);
            for (uint32_t i = whole; i < count; ++i) dst[i] = shownColours_[src[i]];
        };
        // The display address wraps at 64 KiB, as the CRTC's counter does.
        uint32_t first = std::min(bytes, kPlaneSize - start);
        // A 480-line page at 0xF000 takes 4096 offsets up to the end and the remaining 34304 from
        // offset 0.
        convert(&shadow_[start << 3], out, first * 8);
        if (first < bytes) convert(&shadow_[0], out + first * 8, (bytes - first) * 8);
        return;
    }
#endif
    for (uint32_t i = 0; i < bytes; ++i) {
        const uint8_t* src = &shadow_[((start + i) & 0xFFFF) << 3];
        for (int j = 0; j < 8; ++j) out[i * 8 + j] = shownColours_[src[j]];
    }
}

}  // namespace pc
