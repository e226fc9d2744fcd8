// The BIOS keyboard: the type-ahead buffer of key words (scan code in the
// high byte, character in the low byte) that the keyboard interrupt fills,
// read through the standard and the enhanced services of interrupt 16h, and
// the shift flags, kept where the BIOS keeps them, in its data area.
//
// The buffer holds key words as the enhanced services return them. The
// standard services show what an 84-key keyboard could have typed: keys of
// the enhanced keyboard only (F11, F12, Ctrl+cursor keys, Alt+punctuation...)
// are taken out and skipped, and the grey keys lose their E0h character.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "pc/bios_data.h"

namespace pc {

// Bits of the shift-flag byte at 0040:0017.
namespace shift {
inline constexpr uint8_t kRightShift = 0x01;
inline constexpr uint8_t kLeftShift = 0x02;
inline constexpr uint8_t kEitherShift = kRightShift | kLeftShift;
inline constexpr uint8_t kCtrl = 0x04;
inline constexpr uint8_t kAlt = 0x08;
inline constexpr uint8_t kScrollLock = 0x10;
inline constexpr uint8_t kNumLock = 0x20;
inline constexpr uint8_t kCapsLock = 0x40;
inline constexpr uint8_t kInsert = 0x80;
}  // namespace shift

// Which set of interrupt 16h services a read goes through: 00h-02h or 10h-12h.
enum class KeyServices { Standard, Enhanced };

class BiosKeyboard {
  public:
    static constexpr size_t kBufferSize = 16;

    // Marks an enhanced keyboard as installed (0040:0096 bit 4), as the BIOS
    // does when it finds one.
    explicit BiosKeyboard(BiosDataArea& biosData);

    // --- the host's side: keys typed and modifiers held ------------------
    // Puts a key word at the end of the buffer; false (the key is lost, as
    // the BIOS loses it) when the buffer already holds kBufferSize keys.
    bool press(uint16_t keyWord);
    // The shift-flag byte (shift:: bits). Ctrl and Alt count as the left-hand
    // keys in the enhanced flags.
    void setShiftFlags(uint8_t flags);
    void clear() { count_ = 0; }
    size_t waiting() const { return count_; }

    // --- the services ------------------------------------------------------
    // The key at the head of the buffer, left there (functions 01h, 11h).
    // The standard peek drops enhanced-only keys from the head first.
    std::optional<uint16_t> peek(KeyServices services);
    // Takes the key at the head of the buffer (functions 00h, 10h), or
    // nothing when none is waiting; the waiting is the caller's.
    std::optional<uint16_t> read(KeyServices services);
    // Function 02h: the shift-flag byte. Function 12h: the same in the low
    // byte, and which Ctrl and Alt keys and locks are held in the high byte.
    uint16_t shiftFlags(KeyServices services) const;

    // A key word as the standard services give it, or nothing for a key of
    // the enhanced keyboard only.
    static std::optional<uint16_t> standardForm(uint16_t keyWord);

  private:
    void dropHead();

    BiosDataArea& biosData_;
    std::array<uint16_t, kBufferSize> buffer_{};
    size_t head_ = 0;
    size_t count_ = 0;
};

}  // namespace pc
