#include "app/keyboard_reader.h"

#include <array>

#include "app/program.h"
#include "pc/dos.h"
#include "pc/runtime.h"

namespace app {

namespace {

// The BIOS data byte whose bit 4 says an enhanced keyboard is installed.
constexpr uint16_t kBiosDataSegment = 0x40;
constexpr uint16_t kKeyboardFlags3 = 0x96;
constexpr uint8_t kEnhancedKeyboard = 0x10;

// bioskey commands: read, key available, shift flags; the enhanced ones.
struct KeyServices {
    int read;
    int available;
    int shiftFlags;
};
constexpr KeyServices kStandardServices{0x00, 0x01, 0x02};
constexpr KeyServices kEnhancedServices{0x10, 0x11, 0x12};

KeyServices keyServices() {
    bool enhanced = (dos::peekb(kBiosDataSegment, kKeyboardFlags3) & kEnhancedKeyboard) != 0;
    return enhanced ? kEnhancedServices : kStandardServices;
}

// Commands of the letters A to Z; noCommand for letters without one.
constexpr std::array<Command, 26> kLetterCommands = {
    Command::addSnow,          // A
    Command::blinkingOnOff,    // B
    Command::moveCloser,       // C
    Command::moveDown,         // D
    Command::noCommand,        // E
    Command::moveFarther,      // F
    Command::noCommand,        // G
    Command::helpWindow,       // H
    Command::noCommand,        // I
    Command::fewerBranches,    // J
    Command::moreBranches,     // K
    Command::lightsOnOff,      // L
    Command::colorsMonoMixed,  // M
    Command::newBulbColors,    // N
    Command::noCommand,        // O
    Command::noCommand,        // P
    Command::quitProgram,      // Q
    Command::reduceSnow,       // R
    Command::snowFaster,       // S
    Command::newTree,          // T
    Command::moveUp,           // U
    Command::noCommand,        // V
    Command::zoomOut,          // W
    Command::snowSlower,       // X
    Command::noCommand,        // Y
    Command::zoomIn,           // Z
};

struct KeyCommand {
    int32_t keyValue;
    Command command;
};

// Keys without a character, as key words with no shift key held.
constexpr KeyCommand kKeyCommands[] = {
    {bios::kEscapeKeyWord, Command::quitProgram},
    {0x3B00, Command::helpWindow},       // F1
    {0x3D00, Command::lookDown},         // F3
    {0x3E00, Command::lookUp},           // F4
    {0x3F00, Command::lessDelay},        // F5
    {0x4000, Command::moreDelay},        // F6
    {0x4100, Command::changeStarColor},  // F7
    {0x4200, Command::treeStarOnOff},    // F8
    {0x4300, Command::autoColorOnOff},   // F9
    {0x4400, Command::displaySettings},  // F10
};

}  // namespace

uint16_t shiftStateFromFlags(uint16_t flags) {
    uint16_t state = 0;
    if (flags & 0x03) state |= shift_state::kShift;
    if (flags & 0x04) state |= shift_state::kCtrl;
    if (flags & 0x08) state |= shift_state::kAlt;
    return state;
}

int32_t translateKey(uint16_t keyWord, uint16_t shiftState) {
    uint8_t character = uint8_t(keyWord);
    if (character >= 0x21 && character <= 0x7E) return character;
    return int32_t(uint32_t(shiftState) << 8 | keyWord);
}

Command commandForKey(int32_t keyValue) {
    if (keyValue == 0) return Command::noCommand;
    if (keyValue < 0xFF) {
        int upper = keyValue >= 'a' && keyValue <= 'z' ? keyValue - ('a' - 'A') : keyValue;
        if (upper >= 'A' && upper <= 'Z') return kLetterCommands[upper - 'A'];
        return Command::noCommand;
    }
    for (const KeyCommand& key : kKeyCommands)
        if (key.keyValue == keyValue) return key.command;
    return Command::noCommand;
}

bool KeyboardReader::keyAvailable() {
    KeyServices services = keyServices();
    bool available = dos::bioskey(services.available) != 0;
    shiftState_ = shiftStateFromFlags(uint16_t(dos::bioskey(services.shiftFlags)));
    return available;
}

int32_t KeyboardReader::readKey() {
    KeyServices services = keyServices();
    keyWord_ = uint16_t(dos::bioskey(services.read));
    while (dos::bioskey(services.available) != 0) dos::bioskey(services.read);
    keyValue_ = translateKey(keyWord_, shiftState_);
    return keyValue_;
}

void discardWaitingKeys() {
    while (dos::kbhit()) dos::getch();
}

Command nextCommand() {
    KeyboardReader& reader = *program.keyboardReader;
    if (reader.keyValue() == 0 && reader.keyAvailable()) reader.setKeyValue(reader.readKey());
    Command result = commandForKey(reader.keyValue());
    reader.setKeyValue(0);
    return result;
}

}  // namespace app
