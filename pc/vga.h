// A model of the VGA parts the program and its graphics library touch:
// four 64 KiB bit planes behind the CPU window at A000h, the latches, the
// Graphics Controller, the Sequencer's Map Mask, the CRTC start address, the
// Attribute Controller's palette and the DAC. It is driven only through I/O
// ports and display memory, as the real card is.
//
// Layout: the four plane bytes of one display offset are kept together in
// one 32-bit word (plane p in bits 8p..8p+7), so a CPU write is a handful of
// word operations. Whatever a register write implies for the write path is
// derived at the register write, never per memory access. A shadow of
// decoded 4-bit pixels makes turning a whole page into RGB pixels a table
// lookup per pixel. A write only marks its offset as written, once; the
// mark serves two readers, the shadow (whose written offsets of a page are
// decoded again when the page is turned into pixels) and a display that
// follows the page by what changed (takeWrites). Whichever takes a mark
// first leaves it for the other in a bitmap of its own.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "pc/vga_registers.h"

namespace pc {

enum class VideoMode : uint8_t {
    Text = 0x03,  // 80 x 25 text: nothing of the planes is shown
    Ega640x350 = 0x10,
    Vga640x480 = 0x12,
};

class Vga {
  public:
    static constexpr uint32_t kPlaneSize = 0x10000;
    static constexpr int kBytesPerLine = 80;
    static constexpr int kWidth = 640;

    Vga();

    // BIOS mode set (interrupt 10h, function 00h): registers to their
    // defaults, palette and DAC loaded, display memory cleared.
    void setMode(VideoMode mode);
    VideoMode mode() const { return mode_; }
    int height() const;  // scan lines of the mode (0 in text mode)
    bool graphics() const { return mode_ != VideoMode::Text; }

    // --- I/O ports -------------------------------------------------------
    // Ports 3C0h-3DFh. The Graphics Controller and Sequencer paths are inline:
    // the program programs them for every pixel it plots.
    void writePort(uint16_t port, uint8_t value);
    uint8_t readPort(uint16_t port);
    bool ownsPort(uint16_t port) const {
        return port >= vga_port::kFirst && port <= vga_port::kLast;
    }

    // --- display memory (offset within the 64 KiB window at A000h) -------
    uint8_t readMemory(uint16_t offset);
    void writeMemory(uint16_t offset, uint8_t value);
    // A string store (rep stosb): count writes of value at offset, offset + 1,
    // ... (wrapping at 64 KiB), with the effect of as many writeMemory calls.
    void writeMemoryString(uint16_t offset, uint8_t value, uint32_t count);

    // --- what the screen shows --------------------------------------------
    uint16_t startAddress() const {
        return uint16_t(crtc_[crtc_index::kStartAddressHigh] << 8 |
                        crtc_[crtc_index::kStartAddressLow]);
    }
    // The page at display offset start as 0xAARRGGBB pixels, kWidth x
    // height() (in text mode kWidth x 350 of black).
    void renderPage(uint16_t start, uint32_t* out) const;
    // The page at the CRTC start.
    void renderShownPage(uint32_t* out) const { renderPage(startAddress(), out); }
    // One colour register of the DAC as 8-bit levels: 0xFFRRGGBB.
    uint32_t dacColour(uint8_t index) const;
    // The 16 attribute colours as shown: palette register, then DAC.
    const std::array<uint32_t, 16>& shownColours() const { return shownColours_; }

    // --- following the display, by what was written (see ShownPicture) -----
    // The four plane bytes at offset, plane p in bits 8p..8p+7.
    uint32_t planeWord(uint16_t offset) const { return planes_[offset]; }
    // All kPlaneSize plane words, by offset.
    const uint32_t* planeWords() const { return planes_.data(); }
    // The eight pixels the plane word at offset shows, 0xAARRGGBB.
    void renderByte(uint16_t offset, uint32_t* out) const;
    // Colour numbers of the eight pixels a plane word shows, one a byte,
    // the leftmost pixel in the lowest.
    static uint64_t decodedPixels(uint32_t word) {
        return kSpread[word & 0xFF] | kSpread[(word >> 8) & 0xFF] << 1 |
               kSpread[(word >> 16) & 0xFF] << 2 | kSpread[word >> 24] << 3;
    }
    // ORs into bits the marks of the offsets written since they were last
    // taken, among count offsets from start (wrapping at 64 KiB): bit i for
    // offset start + i. The marks taken are cleared. A mode set marks every
    // offset.
    void takeWrites(uint16_t start, uint32_t count, uint64_t* bits);

    // --- direct inspection for tests and snapshots -------------------------
    uint8_t planeByte(int plane, uint16_t offset) const {
        return uint8_t(planes_[offset] >> (8 * plane));
    }
    // Colour number of pixel (x, y) of the page at pageOffset, from the planes.
    uint8_t pixel(uint16_t pageOffset, int x, int y) const {
        const uint32_t word = planes_[uint16_t(pageOffset + y * kBytesPerLine + (x >> 3))];
        return uint8_t(decodedPixels(word) >> (8 * (x & 7)));
    }
    uint8_t graphicsRegister(uint8_t index) const {
        index &= graphics_index::kCount - 1;
        return index == graphics_index::kBitMask ? uint8_t(bitMask_) : uint8_t(gc_[index]);
    }
    uint8_t sequencerRegister(uint8_t index) const {
        return uint8_t(seq_[index & (sequencer_index::kCount - 1)]);
    }
    uint8_t paletteRegister(uint8_t index) const {
        return attr_[index & (attribute_index::kPaletteCount - 1)];
    }

    // A record of every CPU write to display memory, for tests that count
    // writes; off unless a vector is given.
    struct MemoryWrite {
        uint16_t offset;
        uint8_t bitMask;  // Bit Mask register at the write
    };
    void traceWrites(std::vector<MemoryWrite>* log) {
        trace_ = log;
        updateSetResetOnly();
    }

  private:
    void writeGraphicsRegister(uint8_t index, uint8_t value);
    void writeSequencerRegister(uint8_t index, uint8_t value);
    void writeOtherPort(uint16_t port, uint8_t value);
    void recomputeShownColours();
    // The four plane bytes a CPU write of value produces, before the Map Mask.
    uint32_t writtenWord(uint8_t value) const;
    uint32_t applyFunction(uint32_t data, uint32_t mask) const;
    void updateSetResetOnly() {
        setResetOnly_ = writeMode_ == 0 && enableSetReset_ == 0xFFFFFFFFu && !trace_ ? 1 : 0;
    }
    uint32_t tracedWrittenWord(uint16_t offset, uint8_t value) {
        if (trace_) recordWrite(offset);
        return writtenWord(value);
    }
    // Kept out of the write path: only tests trace.
    [[gnu::cold, gnu::noinline]] void recordWrite(uint16_t offset) {
        trace_->push_back({offset, uint8_t(bitMask_)});
    }
    void markWritten(uint16_t offset) { written_[offset >> 6] |= uint64_t(1) << (offset & 63); }
    void markWrittenRange(uint32_t offset, uint32_t count);
    // Decodes the offsets written since the shadow took them, among count
    // offsets from start (wrapping at 64 KiB).
    void refreshShadow(uint32_t start, uint32_t count) const;
    // kSpread[b]: byte j holds bit (7 - j) of b, the pixel order of a display byte.
    static const std::array<uint64_t, 256> kSpread;
    void attributeWrite(uint8_t value);
    void dacWrite(uint8_t value);
    uint8_t dacRead();

    VideoMode mode_ = VideoMode::Text;

    std::vector<uint32_t> planes_;         // kPlaneSize words, 4 planes each
    mutable std::vector<uint8_t> shadow_;  // kPlaneSize * 8 decoded pixels
    // A bit per offset: written since both the shadow and the display took it;
    // taken by the display only (the shadow is out of date); in the shadow
    // only (not yet taken by the display).
    mutable std::vector<uint64_t> written_, stale_, unshown_;
    uint32_t latches_ = 0;

    // The registers of the write path are held in 32-bit words: a store of a
    // byte may alias anything, and would make the compiler reload the whole
    // state after every port write.
    // Graphics Controller (3CEh index, 3CFh data)
    uint32_t gcIndex_ = 0;
    std::array<uint32_t, graphics_index::kCount> gc_{};
    // Sequencer (3C4h index, 3C5h data)
    uint32_t seqIndex_ = 0;
    std::array<uint32_t, sequencer_index::kCount> seq_{};
    // CRT Controller (3D4h index, 3D5h data)
    uint8_t crtcIndex_ = 0;
    std::array<uint8_t, crtc_index::kCount> crtc_{};
    // Attribute Controller (3C0h: index and data through one flip-flop)
    uint8_t attrIndex_ = 0;
    bool attrExpectData_ = false;
    std::array<uint8_t, attribute_index::kCount> attr_{};
    // DAC (3C7h read index, 3C8h write index, 3C9h data, 3 reads/writes per entry)
    std::array<std::array<uint8_t, 3>, 256> dac_{};
    uint8_t dacWriteIndex_ = 0, dacWriteComponent_ = 0;
    uint8_t dacReadIndex_ = 0, dacReadComponent_ = 0;
    std::array<uint8_t, 3> dacPending_{};

    // Derived from the registers at their writes.
    uint32_t setReset_ = 0;        // per plane 0xFF where Set/Reset bit is 1
    uint32_t enableSetReset_ = 0;  // per plane 0xFF where Enable Set/Reset bit is 1
    uint32_t mapMask_ = 0;         // per plane 0xFF where the plane is writable
    uint32_t colourCompare_ = 0;   // per plane 0xFF where the compare bit is 1
    uint32_t colourCare_ = 0;      // per plane 0xFF where the plane takes part
    uint32_t rotate_ = 0;          // Data Rotate count
    uint32_t function_ = 0;        // 0 replace, 1 AND, 2 OR, 3 XOR
    uint32_t writeMode_ = 0;
    uint32_t readMode_ = 0;
    uint32_t readShift_ = 0;          // 8 * Read Map Select
    uint32_t bitMask_ = 0xFFFFFFFFu;  // the Bit Mask in every plane
    // Write mode 0 with every plane from Set/Reset, where the CPU byte does not
    // matter, and no trace: the short write path.
    uint32_t setResetOnly_ = 0;  // a flag, held as a word like the registers

    std::array<uint32_t, attribute_index::kPaletteCount> shownColours_{};
    // The shown colours as four tables of 16 bytes, one per byte of a pixel,
    // for a lookup of 16 pixels at a time.
    alignas(16) std::array<std::array<uint8_t, attribute_index::kPaletteCount>, 4> colourLanes_{};

    std::vector<MemoryWrite>* trace_ = nullptr;
};

// ---------------------------------------------------------------------------
// The hot paths, inline: every pixel the program draws comes through here.

// A byte of 0xFF in every plane whose bit is set in fourBits.
inline uint32_t planeBits(uint8_t fourBits) {
    static constexpr auto kTable = [] {
        std::array<uint32_t, 16> table{};
        for (int v = 0; v < 16; ++v)
            for (int p = 0; p < 4; ++p)
                if (v & (1 << p)) table[v] |= 0xFFu << (8 * p);
        return table;
    }();
    return kTable[fourBits & 0x0F];
}

inline void Vga::writeGraphicsRegister(uint8_t index, uint8_t value) {
    // The Bit Mask changes for nearly every pixel drawn: first, ahead of the
    // rest, and held only in its expanded form.
    if (index == graphics_index::kBitMask) {
        bitMask_ = value * 0x01010101u;
        return;
    }
    gc_[index] = value;
    switch (index) {
        case graphics_index::kSetReset:
            setReset_ = planeBits(value & 0x0F);
            break;
        case graphics_index::kEnableSetReset:
            enableSetReset_ = planeBits(value & 0x0F);
            updateSetResetOnly();
            break;
        case graphics_index::kColourCompare:
            colourCompare_ = planeBits(value & 0x0F);
            break;
        case graphics_index::kDataRotate:
            rotate_ = value & 0x07;
            function_ = (value >> 3) & 0x03;
            break;
        case graphics_index::kReadMapSelect:
            readShift_ = 8u * (value & 0x03);
            break;
        case graphics_index::kMode:
            writeMode_ = value & 0x03;
            readMode_ = (value >> 3) & 0x01;
            updateSetResetOnly();
            break;
        case graphics_index::kColourDontCare:
            colourCare_ = planeBits(value & 0x0F);
            break;
        default:
            break;
    }
}

inline void Vga::writeSequencerRegister(uint8_t index, uint8_t value) {
    seq_[index] = value;
    if (index == sequencer_index::kMapMask) mapMask_ = planeBits(value & 0x0F);
}

inline void Vga::writePort(uint16_t port, uint8_t value) {
    switch (port) {
        case vga_port::kGraphicsIndex:
            gcIndex_ = value & (graphics_index::kCount - 1);
            return;
        case vga_port::kGraphicsData:
            writeGraphicsRegister(uint8_t(gcIndex_), value);
            return;
        case vga_port::kSequencerIndex:
            seqIndex_ = value & (sequencer_index::kCount - 1);
            return;
        case vga_port::kSequencerData:
            writeSequencerRegister(uint8_t(seqIndex_), value);
            return;
        default:
            writeOtherPort(port, value);
            return;
    }
}

inline uint8_t Vga::readMemory(uint16_t offset) {
    latches_ = planes_[offset];
    if (readMode_ == 0) return uint8_t(latches_ >> readShift_);
    // Read mode 1: a bit is set where every cared-for plane matches the compare colour.
    uint32_t diff = (latches_ ^ colourCompare_) & colourCare_;
    uint8_t any = uint8_t(diff | diff >> 8 | diff >> 16 | diff >> 24);
    return uint8_t(~any);
}

inline uint32_t Vga::writtenWord(uint8_t value) const {
    uint32_t data;
    uint32_t mask = bitMask_;
    switch (writeMode_) {
        case 1:  // the latches, unchanged
            return latches_;
        case 2:  // the low four bits of the CPU byte fill their planes
            data = planeBits(value & 0x0F);
            break;
        case 3: {  // Set/Reset colour, the rotated CPU byte ANDed into the bit mask
            uint8_t r = uint8_t(value >> rotate_ | value << ((8 - rotate_) & 7));
            mask &= r * 0x01010101u;
            data = setReset_;
            break;
        }
        default: {  // 0: rotated CPU byte, Set/Reset on the enabled planes
            uint8_t r = uint8_t(value >> rotate_ | value << ((8 - rotate_) & 7));
            data = (r * 0x01010101u & ~enableSetReset_) | (setReset_ & enableSetReset_);
            break;
        }
    }
    return applyFunction(data, mask);
}

// The function against the latches, then the bit mask merging latch and new bits.
inline uint32_t Vga::applyFunction(uint32_t data, uint32_t mask) const {
    switch (function_) {
        case 1:
            data &= latches_;
            break;
        case 2:
            data |= latches_;
            break;
        case 3:
            data ^= latches_;
            break;
        default:
            break;
    }
    return (data & mask) | (latches_ & ~mask);
}

inline void Vga::writeMemory(uint16_t offset, uint8_t value) {
    // The short path when every plane takes Set/Reset (cleared while tracing).
    const uint32_t data =
        setResetOnly_ ? applyFunction(setReset_, bitMask_) : tracedWrittenWord(offset, value);
    const uint32_t old = planes_[offset];
    const uint32_t word = (old & ~mapMask_) | (data & mapMask_);
    planes_[offset] = word;
    markWritten(offset);
}

}  // namespace pc
