/*
 * Compares the emulated C runtime with tables of expected results: random numbers, text and number
 * conversion, path splitting, keyboard input and the speaker. The RuntimeTest cases need a
 * machine, because the generator's state, the key buffer and the speaker belong to it or its host;
 * the RuntimeText cases call functions that work on their arguments alone. Keys are pressed on
 * machine.keyboard and taken out again by dos::kbhit and dos::getch.
 */
#include "pc/runtime.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "pc/bare_host.h"
#include "pc/dos.h"
#include "pc/machine.h"
#include "support/test_machine.h"

namespace {

class RuntimeTest : public ::testing::Test, protected test_support::TestMachine<> {
  protected:
};

// From state 1 the first step gives 22695478, whose upper half is 346. Seed 0 steps to state 1
// first, which yields 0, and then runs one place behind the sequence of seed 1.
TEST_F(RuntimeTest, GeneratorGivesTheRuntimesSequence) {
    struct Case {
        std::optional<uint16_t> seed;  // nothing: never seeded
        std::vector<int> first;
    };
    // state = state * 22695477 + 1 (mod 2^32); bits 16 to 30 of each state.
    const std::vector<Case> cases = {
        {std::nullopt, {346, 130, 10982, 1090, 11656}},
        {1, {346, 130, 10982, 1090, 11656}},
        {0, {0, 346, 130, 10982, 1090}},
        {1234, {1356, 29133, 21998, 27018, 30398}},
        {65535, {19674, 22826, 13739, 4027, 10529}},
    };
    for (const Case& c : cases) {
        // A new machine for each case lets the unseeded one start from the initial state. The
        // inner scope directs the dos calls to it and ends with the iteration, so the calls after
        // the loop reach the fixture's machine again.
        pc::Machine fresh{host};
        pc::MachineScope inner{fresh};
        if (c.seed) dos::srand(*c.seed);
        std::vector<int> got;
        for (size_t i = 0; i < c.first.size(); ++i) got.push_back(dos::rand());
        EXPECT_EQ(got, c.first) << "seed " << c.seed.value_or(1);
    }
    dos::srand(1);
    for (int i = 0; i < 5; ++i) dos::rand();
    // This is the state behind the fifth number: the upper half AD88h without its top bit is
    // 2D88h, or 11656.
    EXPECT_EQ(machine.runtime.randomState(), 0xAD889112u);
}

// Reading stops at the first character that is no digit, and the value is kept modulo 2^32:
// 99999999999 less 23 times 4294967296 is 1215752191. A blank between sign and digits gives 0.
TEST(RuntimeText, AtolReadsAsTheRuntimeDoes) {
    struct Case {
        const char* text;
        int32_t value;
    };
    const std::vector<Case> cases = {
        {"123", 123},
        {"  -42x", -42},
        {"+7", 7},
        {"\t\n\v\f\r 9", 9},
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {"- 5", 0},
        {"1 2", 1},
        {"0x10", 0},
        {"007", 7},
        {"2147483647", INT32_MAX},
        {"2147483648", INT32_MIN},  // wraps
        {"-2147483648", INT32_MIN},
        {"4294967296", 0},
        {"99999999999", 1215752191},
        {"-4294967295", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(dos::atol(c.text), c.value) << '"' << c.text << '"';
}

// The text is changed in place and the same pointer returned, hence a writable array. Bytes above
// 7Fh stay, as does '{', which directly follows 'z' in ASCII.
TEST(RuntimeText, StruprRaisesOnlyLetters) {
    char text[] = "-test1 ab\xe9z{";
    EXPECT_EQ(dos::strupr(text), text);
    EXPECT_STREQ(text, "-TEST1 AB\xe9Z{");
}

// Radix 10 is the signed one; others show the bit pattern, in 16 bits for itoa (-1 is ffff) and 32
// bits for ltoa. A radix outside 2 to 36 gives an empty string.
TEST(RuntimeText, NumbersInARadix) {
    EXPECT_EQ(dos::itoa(0, 10), "0");
    EXPECT_EQ(dos::itoa(-1, 10), "-1");
    EXPECT_EQ(dos::itoa(-32768, 10), "-32768");
    EXPECT_EQ(dos::itoa(32767, 10), "32767");
    EXPECT_EQ(dos::itoa(-1, 16), "ffff");
    EXPECT_EQ(dos::itoa(255, 2), "11111111");
    EXPECT_EQ(dos::itoa(35, 36), "z");
    EXPECT_EQ(dos::itoa(5, 1), "");
    EXPECT_EQ(dos::itoa(5, 37), "");
    EXPECT_EQ(dos::ltoa(INT32_MIN, 10), "-2147483648");
    EXPECT_EQ(dos::ltoa(123456789, 10), "123456789");
    EXPECT_EQ(dos::ltoa(-1, 16), "ffffffff");
    EXPECT_EQ(dos::ltoa(-8, 8), "37777777770");
}

// The directory keeps its last slash, and the extension starts at the last dot of the name, so
// "x.tar.gz" splits before ".gz". The names "." and ".." are not split, and dots in directories do
// not count.
TEST(RuntimeText, FnsplitTakesThePathApart) {
    struct Case {
        const char* path;
        dos::PathParts parts;
    };
    const std::vector<Case> cases = {
        {"/usr/games/yulemere", {"", "/usr/games/", "yulemere", ""}},
        {"build/yulmr.exe", {"", "build/", "yulmr", ".exe"}},
        {"yulemere", {"", "", "yulemere", ""}},
        {"/a.b/c", {"", "/a.b/", "c", ""}},
        {"/a/x.tar.gz", {"", "/a/", "x.tar", ".gz"}},
        {"/a/.hidden", {"", "/a/", "", ".hidden"}},
        {"/a/..", {"", "/a/", "..", ""}},
        {"./.", {"", "./", ".", ""}},
        {"/", {"", "/", "", ""}},
        {"", {"", "", "", ""}},
    };
    for (const Case& c : cases) EXPECT_EQ(dos::fnsplit(c.path), c.parts) << c.path;
}

// A low byte of 00h or E0h makes getch return 0 and then the scan code. Between the two calls
// kbhit must still report 1, or a polling program would leave the second byte behind.
TEST_F(RuntimeTest, GetchGivesZeroThenTheScanCodeOfAKeyWithoutCharacter) {
    struct Case {
        uint16_t keyWord;
        std::vector<int> bytes;  // what getch returns, in order
    };
    const std::vector<Case> cases = {
        {0x1E61, {'a'}},     {0x011B, {27}}, {0x3B00, {0, 0x3B}},  // F1
        {0x48E0, {0, 0x48}},  // grey Up, as the standard services give it
        {0x1E00, {0, 0x1E}},  // Alt+A
        {0x1C0D, {13}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyWord);
        machine.keyboard.press(c.keyWord);
        for (int byte : c.bytes) {
            EXPECT_EQ(dos::kbhit(), 1);
            EXPECT_EQ(dos::getch(), byte);
        }
        EXPECT_EQ(dos::kbhit(), 0);
    }
}

TEST_F(RuntimeTest, KbhitSkipsKeysOfTheEnhancedKeyboardOnly) {
    machine.keyboard.press(0x8500);  // F11
    EXPECT_EQ(dos::kbhit(), 0);
    // The key is removed and not merely hidden, so it cannot block the keys pressed after it.
    EXPECT_EQ(machine.keyboard.waiting(), 0u);
    machine.keyboard.press(0x8600);  // F12
    machine.keyboard.press(0x1E61);
    EXPECT_EQ(dos::getch(), 'a');
}

TEST_F(RuntimeTest, SpeakerFollowsSoundAndNosound) {
    dos::sound(200);
    EXPECT_EQ(host.speakerHz, 200u);
    dos::nosound();
    EXPECT_EQ(host.speakerHz, 0u);
}

}  // namespace
