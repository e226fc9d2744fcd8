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
    command::addSnow,          // A
    command::blinkingOnOff,    // B
    command::moveCloser,       // C
    command::moveDown,         // D
    command::noCommand,        // E
    command::moveFarther,      // F
    command::noCommand,        // G
    command::helpWindow,       // H
    command::noCommand,        // I
    command::fewerBranches,    // J
    command::moreBranches,     // K
    command::lightsOnOff,      // L
    command::colorsMonoMixed,  // M
    command::newBulbColors,    // N
    command::noCommand,        // O
    command::noCommand,        // P
    command::quitProgram,      // Q
    command::reduceSnow,       // R
    command::snowFaster,       // S
    command::newTree,          // T
    command::moveUp,           // U
    command::noCommand,        // V
    command::zoomOut,          // W
    command::snowSlower,       // X
    command::noCommand,        // Y
    command::zoomIn,           // Z
};

struct KeyCommand {
    int32_t keyValue;
    Command command;
};

// Keys without a character, as key words with no shift key held.
constexpr KeyCommand kKeyCommands[] = {
    {bios::kEscapeKeyWord, command::quitProgram},
    {0x3B00, command::helpWindow},       // F1
    {0x3D00, command::lookDown},         // F3
    {0x3E00, command::lookUp},           // F4
    {0x3F00, command::lessDelay},        // F5
    {0x4000, command::moreDelay},        // F6
    {0x4100, command::changeStarColor},  // F7
    {0x4200, command::treeStarOnOff},    // F8
    {0x4300, command::autoColorOnOff},   // F9
    {0x4400, command::displaySettings},  // F10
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
    if (keyValue == 0) return command::noCommand;
    if (keyValue < 0xFF) {
        int upper = keyValue >= 'a' && keyValue <= 'z' ? keyValue - ('a' - 'A') : keyValue;
        if (upper >= 'A' && upper <= 'Z') return kLetterCommands[upper - 'A'];
        return command::noCommand;
    }
    for (const KeyCommand& key : kKeyCommands)
        if (key.keyValue == keyValue) return key.command;
    return command::noCommand;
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
