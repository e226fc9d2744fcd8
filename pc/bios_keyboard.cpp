/*
 * Keeps typed keys in a ring and converts them only when they are looked at, so one buffer serves
 * both sets of services. Reading is a peek followed by a drop, which puts the filtering of keys in
 * one place. The shift state is not held in the object: it is spread over three bytes of the BIOS
 * data area, which must outlive the keyboard, and is gathered again when asked for.
 */
#include "pc/bios_keyboard.h"

#include <algorithm>
#include <iterator>

namespace pc {

namespace {

constexpr uint8_t kEnhancedKeyboard = 0x10;  // 0040:0096 bit 4
constexpr uint8_t kRightCtrlHeld = 0x04;     // 0040:0096
constexpr uint8_t kRightAltHeld = 0x08;
constexpr uint8_t kLeftCtrlHeld = 0x01;  // 0040:0018
constexpr uint8_t kLeftAltHeld = 0x02;
constexpr uint8_t kSysReqHeld = 0x04;
constexpr uint8_t kLocksHeld = 0x70;  // Scroll, Num and Caps Lock held down

// Alt with these keys types nothing on an 84-key keyboard: Esc, Backspace,
// [ ] Enter ; ' ` \ , . / and the keypad's * - +.
constexpr uint8_t kEnhancedOnlyAltScans[] = {0x01, 0x0E, 0x1A, 0x1B, 0x1C, 0x27, 0x28, 0x29,
                                             0x2B, 0x33, 0x34, 0x35, 0x37, 0x4A, 0x4E};

bool enhancedOnlyAlt(uint8_t scan) {
    return std::find(std::begin(kEnhancedOnlyAltScans), std::end(kEnhancedOnlyAltScans), scan) !=
           std::end(kEnhancedOnlyAltScans);
}

}  // namespace

BiosKeyboard::BiosKeyboard(BiosDataArea& biosData) : biosData_(biosData) {
    biosData_[bda::kKeyboardStatus] |= kEnhancedKeyboard;
}

bool BiosKeyboard::press(uint16_t keyWord) {
    if (count_ == kBufferSize) return false;
    // The tail wraps round: with the head at 14 and three keys held, the next goes to slot 1.
    buffer_[(head_ + count_) % kBufferSize] = keyWord;
    ++count_;
    return true;
}

void BiosKeyboard::setShiftFlags(uint8_t flags) {
    biosData_[bda::kShiftFlags] = flags;
    // Only the left Ctrl and Alt bits are rebuilt; the lock and SysReq bits in the same byte stay
    // as they were.
    uint8_t held = biosData_[bda::kHeldFlags] & uint8_t(~(kLeftCtrlHeld | kLeftAltHeld));
    if (flags & shift::kCtrl) held |= kLeftCtrlHeld;
    if (flags & shift::kAlt) held |= kLeftAltHeld;
    biosData_[bda::kHeldFlags] = held;
    biosData_[bda::kKeyboardStatus] &= uint8_t(~(kRightCtrlHeld | kRightAltHeld));
}

std::optional<uint16_t> BiosKeyboard::standardForm(uint16_t keyWord) {
    uint8_t scan = uint8_t(keyWord >> 8);
    uint8_t character = uint8_t(keyWord);
    // The keypad's Enter and slash come as scan E0h: the main keys' codes.
    if (scan == 0xE0) return uint16_t((character == '/' ? 0x3500 : 0x1C00) | character);
    // The keypad codes have to be handled before this test, since their scan E0h is also above 84h
    // and they would be dropped.
    if (scan > 0x84) return std::nullopt;  // F11, F12, Ctrl+Up, Alt+Tab...
    // 48E0h becomes 4800h. With scan 0 the E0h is an ordinary character, so the word stays whole.
    if (character == 0xE0 && scan != 0) return uint16_t(keyWord & 0xFF00);  // grey keys
    // The zero character marks the Alt form: 0100h is dropped, while plain Esc, 011Bh, passes.
    if (character == 0 && enhancedOnlyAlt(scan)) return std::nullopt;
    return keyWord;
}

void BiosKeyboard::dropHead() {
    head_ = (head_ + 1) % kBufferSize;
    --count_;
}

// A standard peek changes the buffer: the enhanced-only keys it skips are gone for a later
// enhanced read as well.
std::optional<uint16_t> BiosKeyboard::peek(KeyServices services) {
    while (count_ > 0) {
        uint16_t word = buffer_[head_];
        if (services == KeyServices::Enhanced) return word;
        if (std::optional<uint16_t> shown = standardForm(word)) return shown;
        dropHead();
    }
    return std::nullopt;
}

std::optional<uint16_t> BiosKeyboard::read(KeyServices services) {
    std::optional<uint16_t> word = peek(services);
    // After a successful peek the head is the very key returned, so one drop removes it and no
    // other.
    if (word) dropHead();
    return word;
}

uint16_t BiosKeyboard::shiftFlags(KeyServices services) const {
    uint8_t flags = biosData_[bda::kShiftFlags];
    if (services == KeyServices::Standard) return flags;
    uint8_t held = biosData_[bda::kHeldFlags];
    uint8_t status = biosData_[bda::kKeyboardStatus];
    uint8_t high = uint8_t(held & (kLeftCtrlHeld | kLeftAltHeld));
    high |= uint8_t(status & (kRightCtrlHeld | kRightAltHeld));
    high |= uint8_t(held & kLocksHeld);
    // SysReq is bit 2 in the held byte, but that place in the result belongs to right Ctrl, so it
    // moves to bit 7.
    if (held & kSysReqHeld) high |= 0x80;
    return uint16_t(high << 8 | flags);
}

}  // namespace pc
