/*
 * Checks how key names, typed characters, key labels and scan codes become keys, and how a key
 * with its shift flags becomes the 16-bit word the BIOS hands to programs. The name and character
 * tests first obtain a pc::KeyStroke, which holds a key and its shift flags, and pass it to
 * pc::keyWord. The label and scan code tests stop at the key itself, and one further test carries
 * a labelled key on to its word. An empty optional means no key or no word. No machine is set up:
 * each test calls plain functions with its own table.
 */
#include "pc/keyboard_layout.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "pc/bios_keyboard.h"

namespace {

using namespace pc::shift;

// The high byte of word is a scan code and the low byte a character: 0x1E61 is key 1Eh giving 'a'
// (61h). Keys without a character have 00h or E0h in the low byte, as F1 (0x3B00) and UP (0x48E0)
// do.
struct NameCase {
    const char* name;
    // Empty is not the same as a bad name: "C-1" parses to a stroke with the Ctrl flag, and it is
    // keyWord that finds nothing to type.
    std::optional<uint16_t> word;  // nothing: the stroke types no key
    uint8_t flags;
};

// Prefixes may be in either case and may be stacked, and a capital or shifted symbol brings its
// own left Shift, so "A" and "S-a" are the same stroke. "C-A" keeps both flags although the word
// is that of Ctrl alone. In "C--" the last hyphen is the key, giving 0x0C1F.
TEST(KeyboardLayout, KeyNamesGiveTheEnhancedKeyboardsKeyWords) {
    const std::vector<NameCase> cases = {
        {"a", 0x1E61, 0},
        {"A", 0x1E41, kLeftShift},
        {"S-a", 0x1E41, kLeftShift},
        {"z", 0x2C7A, 0},
        {"q", 0x1071, 0},
        {"C-a", 0x1E01, kCtrl},
        {"C-A", 0x1E01, kCtrl | kLeftShift},  // Ctrl wins over Shift
        {"A-a", 0x1E00, kAlt},
        {"c-a-a", 0x1E00, kCtrl | kAlt},  // Alt wins over Ctrl
        {"7", 0x0837, 0},
        {"0", 0x0B30, 0},
        {"!", 0x0221, kLeftShift},
        {"@", 0x0340, kLeftShift},
        {";", 0x273B, 0},
        {":", 0x273A, kLeftShift},
        {"-", 0x0C2D, 0},
        {"C--", 0x0C1F, kCtrl},
        {"C-2", 0x0300, kCtrl},
        {"C-6", 0x071E, kCtrl},
        {"C-1", std::nullopt, kCtrl},
        {"A-1", 0x7800, kAlt},
        {"A-0", 0x8100, kAlt},
        {"ESC", 0x011B, 0},
        {"esc", 0x011B, 0},
        {"S-ESC", 0x011B, kLeftShift},
        {"C-ESC", 0x011B, kCtrl},
        {"A-ESC", 0x0100, kAlt},
        {"ENTER", 0x1C0D, 0},
        {"C-ENTER", 0x1C0A, kCtrl},
        {"A-ENTER", 0x1C00, kAlt},
        {"SPACE", 0x3920, 0},
        {"A-SPACE", 0x3920, kAlt},
        {"TAB", 0x0F09, 0},
        {"S-TAB", 0x0F00, kLeftShift},
        {"C-TAB", 0x9400, kCtrl},
        {"BACKSPACE", 0x0E08, 0},
        {"C-BACKSPACE", 0x0E7F, kCtrl},
        {"F1", 0x3B00, 0},
        {"S-F1", 0x5400, kLeftShift},
        {"C-F1", 0x5E00, kCtrl},
        {"A-F1", 0x6800, kAlt},
        {"F3", 0x3D00, 0},
        {"F10", 0x4400, 0},
        {"S-F10", 0x5D00, kLeftShift},
        {"C-F10", 0x6700, kCtrl},
        {"A-F10", 0x7100, kAlt},
        {"F11", 0x8500, 0},
        {"S-F11", 0x8700, kLeftShift},
        {"F12", 0x8600, 0},
        {"A-F12", 0x8C00, kAlt},
        {"UP", 0x48E0, 0},
        {"S-UP", 0x48E0, kLeftShift},
        {"C-UP", 0x8DE0, kCtrl},
        {"DOWN", 0x50E0, 0},
        {"A-DOWN", 0xA000, kAlt},
        {"LEFT", 0x4BE0, 0},
        {"C-LEFT", 0x73E0, kCtrl},
        {"RIGHT", 0x4DE0, 0},
        {"A-RIGHT", 0x9D00, kAlt},
        {"HOME", 0x47E0, 0},
        {"PGDN", 0x51E0, 0},
        {"DEL", 0x53E0, 0},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<pc::KeyStroke> stroke = pc::parseKeyName(c.name);
        // The assertion ends the test at a name that does not parse, since the next lines
        // dereference the optional.
        ASSERT_TRUE(stroke.has_value());
        EXPECT_EQ(stroke->shiftFlags, c.flags);
        // Both sides are optionals, so a stroke that types nothing matches std::nullopt without a
        // separate branch.
        EXPECT_EQ(pc::keyWord(*stroke), c.word);
    }
}

// A prefix needs a key after it, so "C-" and "C-S-" fail where "C--" passes. Function keys stop at
// F12, "ESCAPE" is no substitute for "ESC", and a blank has to be written as SPACE.
TEST(KeyboardLayout, UnknownNamesAreRejected) {
    for (const char* name : {"", "F13", "F0", "AB", "X-a", "C-", "S-", "ESCAPE", "C-S-", " "}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(pc::parseKeyName(name).has_value());
    }
}

TEST(KeyboardLayout, EveryPrintableCharacterTypesItself) {
    // The range is the ASCII characters that leave a mark, from '!' to '~'. The loop ends when c
    // reaches 7Fh, which still fits a signed char.
    for (char c = 0x21; c <= 0x7E; ++c) {
        SCOPED_TRACE(std::string(1, c));
        std::optional<pc::KeyStroke> stroke = pc::keyForCharacter(c);
        ASSERT_TRUE(stroke.has_value());
        std::optional<uint16_t> word = pc::keyWord(*stroke);
        ASSERT_TRUE(word.has_value());
        // Just the low byte is compared, because the scan code above it depends on the key: '!'
        // and '1' share key 02h.
        EXPECT_EQ(*word & 0xFF, uint8_t(c));
    }
}

// Caps Lock and Shift cancel each other on a letter (0x1E61), and Ctrl overrides both (0x1E01).
// Digits and punctuation ignore Caps Lock, so Digit1 still gives '1' (31h).
TEST(KeyboardLayout, CapsLockSwapsTheCaseOfLettersOnly) {
    EXPECT_EQ(pc::keyWord({pc::Key::A, kCapsLock}), 0x1E41);
    EXPECT_EQ(pc::keyWord({pc::Key::A, kCapsLock | kRightShift}), 0x1E61);
    EXPECT_EQ(pc::keyWord({pc::Key::A, kCapsLock | kCtrl}), 0x1E01);
    EXPECT_EQ(pc::keyWord({pc::Key::Digit1, kCapsLock}), 0x0231);
    EXPECT_EQ(pc::keyWord({pc::Key::Semicolon, kCapsLock}), 0x273B);
}

// What keys of other layouts give: the place is where the key lies (the US
// key there), the label what the layout prints on it.
TEST(KeyboardLayout, LetterAndPunctuationKeysGoByTheirLabel) {
    using pc::Key;
    // A label that is a US letter or punctuation key decides the key; otherwise the place does. On
    // "fr", the key at Q labelled 'a' is Key::A, while Digit2 labelled U+00E9 stays Digit2. A
    // label of 0 also falls back to the place, but without a place even the label 'a' gives no
    // key.
    struct Case {
        const char* layout;
        std::optional<Key> atPlace;
        char32_t label;
        std::optional<Key> key;
    };
    const std::vector<Case> cases = {
        {"us", Key::A, U'a', Key::A},
        {"us", Key::A, U'A', Key::A},  // the browser's label with Shift or Caps Lock
        {"us", Key::Semicolon, U':', Key::Semicolon},
        {"fr", Key::Q, U'a', Key::A},
        {"fr", Key::A, U'q', Key::Q},
        {"fr", Key::W, U'z', Key::Z},
        {"fr", Key::Z, U'w', Key::W},
        {"fr", Key::Semicolon, U'm', Key::M},
        {"fr", Key::M, U',', Key::Comma},  // never the M command
        {"fr", Key::Digit1, U'&', Key::Digit1},
        {"fr", Key::Digit2, U'\u00E9', Key::Digit2},
        {"fr", Key::Apostrophe, U'\u00F9', Key::Apostrophe},
        {"de", Key::Y, U'z', Key::Z},
        {"de", Key::Z, U'y', Key::Y},
        {"de", Key::Semicolon, U'\u00F6', Key::Semicolon},
        {"dvorak", Key::Q, U'\'', Key::Apostrophe},  // never the quit command
        {"dvorak", Key::S, U'o', Key::O},
        {"ru", Key::A, U'\u0444', Key::A},
        {"ru", Key::Q, U'\u0439', Key::Q},
        {"ru", Key::Slash, U'.', Key::Period},
        {"any", Key::Escape, U'\x1B', Key::Escape},
        {"any", Key::F1, 0, Key::F1},
        {"any", Key::Space, U' ', Key::Space},
        {"any", Key::A, 0, Key::A},                 // no label: where it lies
        {"any", std::nullopt, U'a', std::nullopt},  // the keypad and keys of no place
    };
    for (const Case& c : cases) {
        // The label is traced as a number because many of them lie outside ASCII.
        SCOPED_TRACE(std::string(c.layout) + " label " + std::to_string(uint32_t(c.label)));
        EXPECT_EQ(pc::keyByLabel(c.atPlace, c.label), c.key);
    }
}

// The case of a letter comes from Shift and Caps Lock, not from the label.
TEST(KeyboardLayout, ALabelledLetterTypesAsTheBiosTypesIt) {
    // The key at Q labelled 'a' becomes Key::A, so its words carry scan code 1Eh and not the 10h
    // of the place.
    std::optional<pc::Key> a = pc::keyByLabel(pc::Key::Q, U'a');
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(pc::keyWord({*a, 0}), 0x1E61);
    EXPECT_EQ(pc::keyWord({*a, kLeftShift}), 0x1E41);
    EXPECT_EQ(pc::keyWord({*a, kCapsLock}), 0x1E41);
    EXPECT_EQ(pc::keyWord({*a, kCtrl}), 0x1E01);
    EXPECT_EQ(pc::keyWord({*a, kAlt}), 0x1E00);
}

// These are the codes found in the high byte of an unshifted key word: 1Eh for A here, 0x1E61 in
// the name table. Codes shared with the keypad give no key, even though 47h and 4Bh also appear in
// the words of HOME and LEFT.
TEST(KeyboardLayout, ScanCodesNameTheKeysOfTheMainBlock) {
    using pc::Key;
    const std::vector<std::pair<uint8_t, std::optional<Key>>> cases = {
        {0x1E, Key::A},       {0x10, Key::Q},         {0x2C, Key::Z},      {0x0B, Key::Digit0},
        {0x02, Key::Digit1},  {0x27, Key::Semicolon}, {0x01, Key::Escape}, {0x1C, Key::Enter},
        {0x39, Key::Space},   {0x3B, Key::F1},        {0x44, Key::F10},    {0x00, std::nullopt},
        {0x2A, std::nullopt},                        // no key, the left Shift
        {0x47, std::nullopt}, {0x4B, std::nullopt},  // the keypad, where the grey keys are too
    };
    for (const auto& [scan, key] : cases) {
        SCOPED_TRACE(scan);
        EXPECT_EQ(pc::keyOfScanCode(scan), key);
    }
}

}  // namespace
