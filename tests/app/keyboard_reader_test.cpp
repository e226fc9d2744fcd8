// The keyboard command map: the key values and their commands, and the
// reader over the BIOS keyboard of a machine (the services it picks, the
// shift state, the type-ahead it throws away).
#include "app/keyboard_reader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/command.h"
#include "app/program.h"
#include "pc/bare_host.h"
#include "pc/bios_data.h"
#include "pc/keyboard_layout.h"
#include "pc/machine.h"
#include "support/test_machine.h"

namespace app {
namespace {

// --- the translation and the command table ---------------------------------

struct KeyCase {
    // Also becomes part of the test's name, with other characters than letters and digits
    // replaced.
    const char* name;
    // The BIOS form: scan code in the high byte, character in the low byte. 0x1E61 is scan code
    // 1Eh with 'a'.
    uint16_t keyWord;
    uint8_t shiftFlags;  // BIOS shift-flag byte
    // A printable character above space stands alone, without scan code or shift state. Any other
    // key keeps its whole word with the shift state placed 8 bits up: Shift+F1 is 0x0400 << 8 |
    // 0x5400 = 0x045400.
    int32_t keyValue;
    // Looked up from keyValue alone, so both cases of a letter need to lead to the same command,
    // while a shifted function key finds none.
    Command command;
};

// Key words as an enhanced keyboard's BIOS gives them.
const std::vector<KeyCase> kKeyCases = {
    {"a", 0x1E61, 0, 'a', Command::addSnow},
    {"A with Shift", 0x1E41, 0x02, 'A', Command::addSnow},
    {"a with Caps Lock", 0x1E41, 0x40, 'A', Command::addSnow},
    {"r", 0x1372, 0, 'r', Command::reduceSnow},
    {"s", 0x1F73, 0, 's', Command::snowFaster},
    {"x", 0x2D78, 0, 'x', Command::snowSlower},
    {"t", 0x1474, 0, 't', Command::newTree},
    {"n", 0x316E, 0, 'n', Command::newBulbColors},
    {"m", 0x326D, 0, 'm', Command::colorsMonoMixed},
    {"l", 0x266C, 0, 'l', Command::lightsOnOff},
    {"b", 0x3062, 0, 'b', Command::blinkingOnOff},
    {"d", 0x2064, 0, 'd', Command::moveDown},
    {"U", 0x1655, 0x01, 'U', Command::moveUp},
    {"c", 0x2E63, 0, 'c', Command::moveCloser},
    {"f", 0x2166, 0, 'f', Command::moveFarther},
    {"w", 0x1177, 0, 'w', Command::zoomOut},
    {"z", 0x2C7A, 0, 'z', Command::zoomIn},
    {"j", 0x246A, 0, 'j', Command::fewerBranches},
    {"k", 0x256B, 0, 'k', Command::moreBranches},
    {"h", 0x2368, 0, 'h', Command::helpWindow},
    {"q", 0x1071, 0, 'q', Command::quitProgram},
    {"Q", 0x1051, 0x02, 'Q', Command::quitProgram},
    {"e (no command)", 0x1265, 0, 'e', Command::noCommand},
    {"p (no command)", 0x1970, 0, 'p', Command::noCommand},
    {"y (no command)", 0x1579, 0, 'y', Command::noCommand},
    {"ESC", 0x011B, 0, 0x011B, Command::quitProgram},
    {"F1", 0x3B00, 0, 0x3B00, Command::helpWindow},
    {"F3", 0x3D00, 0, 0x3D00, Command::lookDown},
    {"F4", 0x3E00, 0, 0x3E00, Command::lookUp},
    {"F5", 0x3F00, 0, 0x3F00, Command::lessDelay},
    {"F6", 0x4000, 0, 0x4000, Command::moreDelay},
    {"F7", 0x4100, 0, 0x4100, Command::changeStarColor},
    {"F8", 0x4200, 0, 0x4200, Command::treeStarOnOff},
    {"F9", 0x4300, 0, 0x4300, Command::autoColorOnOff},
    {"F10", 0x4400, 0, 0x4400, Command::displaySettings},
    {"F2 (no command)", 0x3C00, 0, 0x3C00, Command::noCommand},
    {"F11 (no command)", 0x8500, 0, 0x8500, Command::noCommand},
    // A function key or ESC with a shift key held matches nothing.
    {"Shift+F1", 0x5400, 0x02, 0x045400, Command::noCommand},
    {"Ctrl+ESC", 0x011B, 0x04, 0x08011B, Command::noCommand},
    {"Alt+F4", 0x6B00, 0x08, 0x106B00, Command::noCommand},
    {"F4 with Shift held", 0x3E00, 0x01, 0x043E00, Command::noCommand},
    // Control characters, space and the rest keep the whole key word.
    {"Ctrl+A", 0x1E01, 0x04, 0x081E01, Command::noCommand},
    {"Space", 0x3920, 0, 0x3920, Command::noCommand},
    {"Enter", 0x1C0D, 0, 0x1C0D, Command::noCommand},
    {"Tab", 0x0F09, 0, 0x0F09, Command::noCommand},
    {"Alt+A", 0x1E00, 0x08, 0x101E00, Command::noCommand},
    {"Up (grey)", 0x48E0, 0, 0x48E0, Command::noCommand},
    {"Up (keypad)", 0x4800, 0, 0x4800, Command::noCommand},
    {"digit 7", 0x0837, 0, '7', Command::noCommand},
    {"semicolon", 0x273B, 0, ';', Command::noCommand},
    {"tilde", 0x297E, 0x02, '~', Command::noCommand},
    {"character 0x80 up", 0x0082, 0, 0x0082, Command::noCommand},
};

// One test for each row of kKeyCases; a new key or command is covered by adding a row.
class KeyTranslation : public testing::TestWithParam<KeyCase> {};

// Runs the two stages in a chain: the command is looked up from the value just computed, not from
// the row's expected value, so a wrong translation can fail both checks.
TEST_P(KeyTranslation, GivesItsValueAndCommand) {
    const KeyCase& c = GetParam();
    int32_t value = translateKey(c.keyWord, shiftStateFromFlags(c.shiftFlags));
    EXPECT_EQ(value, c.keyValue);
    EXPECT_EQ(commandForKey(value), c.command);
}

// The names must be unique and may hold only letters, digits and underscores. The index keeps rows
// apart whose names become alike: "A with Shift" in second place becomes "A_with_Shift_1".
INSTANTIATE_TEST_SUITE_P(Keys, KeyTranslation, testing::ValuesIn(kKeyCases),
                         [](const testing::TestParamInfo<KeyCase>& testCase) {
                             std::string name;
                             // The cast keeps isalnum defined where plain char is signed and a
                             // character is above 7Fh.
                             for (const char* p = testCase.param.name; *p; ++p)
                                 name += std::isalnum(uint8_t(*p)) ? *p : '_';
                             return name + "_" + std::to_string(testCase.index);
                         });

// Both Shift keys, bits 0 and 1, share one result bit; Ctrl and Alt have their own. With all four
// held the result is 0x0400 + 0x0800 + 0x1000 = 0x1C00.
TEST(KeyTranslation, ShiftStateBits) {
    EXPECT_EQ(shiftStateFromFlags(0x00), 0);
    EXPECT_EQ(shiftStateFromFlags(0x01), 0x0400);
    EXPECT_EQ(shiftStateFromFlags(0x02), 0x0400);
    EXPECT_EQ(shiftStateFromFlags(0x04), 0x0800);
    EXPECT_EQ(shiftStateFromFlags(0x08), 0x1000);
    EXPECT_EQ(shiftStateFromFlags(0x0F), 0x1C00);
    // Locks and Insert are no shift keys.
    EXPECT_EQ(shiftStateFromFlags(0xF0), 0);
}

// Zero is the value the reader holds when no key was waiting, so it must not match an entry of the
// command table.
TEST(KeyTranslation, NoKeyIsNoCommand) {
    EXPECT_EQ(commandForKey(0), Command::noCommand);
}

// --- the reader over a machine's BIOS keyboard ------------------------------

class KeyboardReaderOnMachine : public ::testing::Test, protected test_support::TestMachine<> {
  protected:
    // nextCommand() takes no argument and works on the reader set in program. The pointer is taken
    // back in the destructor because the reader ends with the fixture.
    KeyboardReaderOnMachine() { program.keyboardReader = &reader; }
    ~KeyboardReaderOnMachine() override { program.keyboardReader = nullptr; }

    // Queues the word the key gives with these shift flags. It does not hold the shift key down:
    // the reader takes the shift state from the machine, which holdShiftFlags sets, so a shifted
    // key needs both calls. A key without a word fails the test here, but the assertion leaves
    // only this function.
    void type(pc::Key key, uint8_t shiftFlags = 0) {
        std::optional<uint16_t> word = pc::keyWord({key, shiftFlags});
        ASSERT_TRUE(word.has_value());
        machine.keyboard.press(*word);
    }
    void holdShiftFlags(uint8_t flags) { machine.keyboard.setShiftFlags(flags); }
    // Clears the bit that marks an enhanced keyboard, so the reader turns to the standard keyboard
    // services. Call it before nextCommand.
    void useStandardKeyboard() { machine.biosData[pc::bda::kKeyboardStatus] &= uint8_t(~0x10); }

    KeyboardReader reader;
};

// After an empty read both the word and the value are 0, not left over from an earlier key.
TEST_F(KeyboardReaderOnMachine, NoKeyGivesNoCommandAndReadsNothing) {
    EXPECT_EQ(nextCommand(), Command::noCommand);
    EXPECT_EQ(reader.keyWord(), 0);
    EXPECT_EQ(reader.keyValue(), 0);
}

// Four keys wait, but only the first A counts: the same call empties the buffer, so the B never
// becomes a command and the next call finds nothing.
TEST_F(KeyboardReaderOnMachine, OneKeyPerFrameTheTypeAheadIsLost) {
    type(pc::Key::A);
    type(pc::Key::A);
    type(pc::Key::A);
    type(pc::Key::B);
    EXPECT_EQ(nextCommand(), Command::addSnow);
    EXPECT_EQ(machine.keyboard.waiting(), 0u);
    EXPECT_EQ(nextCommand(), Command::noCommand);
    EXPECT_EQ(reader.keyValue(), 0);
}

// The key word of ESC is the same with and without Ctrl, so only the shift state read from the
// machine tells the two presses apart.
TEST_F(KeyboardReaderOnMachine, EscWithCtrlHeldMatchesNothing) {
    holdShiftFlags(pc::shift::kCtrl);
    type(pc::Key::Escape, pc::shift::kCtrl);
    EXPECT_EQ(nextCommand(), Command::noCommand);
    EXPECT_EQ(reader.shiftState(), shift_state::kCtrl);
    holdShiftFlags(0);
    type(pc::Key::Escape);
    EXPECT_EQ(nextCommand(), Command::quitProgram);
}

// Shift stays held for the first two keys: the letter still gives its command, the function key
// does not. F1 works again once the flags are back to 0.
TEST_F(KeyboardReaderOnMachine, LettersWithShiftAndFunctionKeys) {
    holdShiftFlags(pc::shift::kLeftShift);
    type(pc::Key::A, pc::shift::kLeftShift);
    EXPECT_EQ(nextCommand(), Command::addSnow);
    type(pc::Key::F1, pc::shift::kLeftShift);
    EXPECT_EQ(nextCommand(), Command::noCommand);
    holdShiftFlags(0);
    type(pc::Key::F1);
    EXPECT_EQ(nextCommand(), Command::helpWindow);
    type(pc::Key::F10);
    EXPECT_EQ(nextCommand(), Command::displaySettings);
}

// One call passes over F11 and goes on to F7, so a skipped key does not use up the frame. The grey
// Up key, 0x48E0 on an enhanced keyboard, arrives as 0x4800 like the keypad's.
TEST_F(KeyboardReaderOnMachine, StandardServicesWithoutAnEnhancedKeyboard) {
    useStandardKeyboard();
    type(pc::Key::F11);  // not on an 84-key keyboard: skipped
    type(pc::Key::F7);
    EXPECT_EQ(nextCommand(), Command::changeStarColor);
    type(pc::Key::Up);  // grey key: loses its E0h character
    EXPECT_EQ(nextCommand(), Command::noCommand);
    EXPECT_EQ(reader.keyWord(), 0x4800);
}

}  // namespace
}  // namespace app
