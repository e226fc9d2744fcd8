/*
 * Turns the headless run's command-line options into the script held in HeadlessOptions. The table
 * near the end ties an option name to its help text and its reader; a reader cuts its value at the
 * separators, has the small parsers check the pieces, and stores the result. It returns nullopt
 * when the value was accepted, or else a Refusal with the reason. A refused value leaves the
 * options as they were, because the readers store only after their checks.
 */
#include "hosts/headless/headless_options.h"

#include <limits>

#include "pc/keyboard_layout.h"

namespace hosts {

namespace {

using cli::Refusal;
using cli::ValueKind;
using Read = std::optional<Refusal>;

Refusal refusal(std::string why, std::string_view text) {
    return Refusal{std::move(why), std::string(text)};
}

bool parseUnsigned(std::string_view text, uint64_t max, uint64_t& out) {
    std::optional<uint64_t> value = cli::parseNumber(text, max);
    if (value) out = *value;
    return value.has_value();
}

// The sign is taken off first and the limit depends on it, since the negative range reaches one
// further: -32768 is accepted with magnitude 32768, while 32768 without a sign exceeds 32767.
bool parseSigned16(std::string_view text, int16_t& out) {
    bool negative = !text.empty() && text.front() == '-';
    uint64_t magnitude = 0;
    if (!parseUnsigned(negative ? text.substr(1) : text, negative ? 32768 : 32767, magnitude))
        return false;
    out = int16_t(negative ? -int64_t(magnitude) : int64_t(magnitude));
    return true;
}

constexpr uint64_t kNoLimit = std::numeric_limits<uint64_t>::max();

bool parseFrame(std::string_view text, uint64_t& frame) {
    return parseUnsigned(text, kNoLimit, frame);
}

// A leading @ selects the virtual clock: "@1500" becomes millisecond 1500, "12" becomes frame 12.
// The kind is set even when the number is refused, so callers must drop moment on false.
bool parseMoment(std::string_view text, Moment& moment) {
    if (!text.empty() && text.front() == '@') {
        moment.kind = Moment::Kind::Millis;
        return parseUnsigned(text.substr(1), kNoLimit, moment.value);
    }
    moment.kind = Moment::Kind::Frame;
    return parseFrame(text, moment.value);
}

// True for a key text that holds only modifier prefixes ("", "S-", "C-A-"):
// the comma that follows is then the key's character, not a separator.
bool onlyPrefixes(std::string_view key) {
    // Prefixes are two characters each, so the loop steps by pairs: "C-A-" passes at 0 and 2,
    // while "C" alone fails for want of a dash.
    for (size_t i = 0; i < key.size(); i += 2) {
        char c = key[i];
        bool prefix = (c == 'S' || c == 'C' || c == 'A' || c == 's' || c == 'c' || c == 'a') &&
                      i + 1 < key.size() && key[i + 1] == '-';
        if (!prefix) return false;
    }
    return true;
}

Read readKeys(std::string_view list, HeadlessOptions& options) {
    std::vector<ScriptedKey> parsed;
    size_t pos = 0;
    while (true) {
        // The first colon ends the moment, so a colon can itself be the key: "3::" gives the key
        // ":".
        size_t colon = list.find(':', pos);
        if (colon == std::string_view::npos)
            return refusal("not an entry FRAME:KEY", list.substr(pos));
        ScriptedKey key{};
        if (!parseMoment(list.substr(pos, colon - pos), key.when))
            return refusal("not a frame or @millisecond", list.substr(pos, colon - pos));
        size_t start = colon + 1;
        size_t comma = list.find(',', start);
        // In "5:S-,,9:ESC" the first comma follows only the prefix S-, so the search moves to the
        // second one and the key name becomes "S-,"; the next entry then starts at the 9.
        if (comma != std::string_view::npos && onlyPrefixes(list.substr(start, comma - start)))
            comma = list.find(',', comma + 1);  // the comma is the key itself
        size_t end = comma == std::string_view::npos ? list.size() : comma;
        key.name = std::string(list.substr(start, end - start));
        if (key.name.empty()) return refusal("a key is missing", list.substr(pos, end - pos));
        std::optional<pc::KeyStroke> stroke = pc::parseKeyName(key.name);
        if (!stroke) return refusal("no such key", key.name);
        std::optional<uint16_t> word = pc::keyWord(*stroke);
        if (!word) return refusal("the keyboard types nothing for the key", key.name);
        key.keyWord = *word;
        key.shiftFlags = stroke->shiftFlags;
        parsed.push_back(std::move(key));
        if (comma == std::string_view::npos) break;
        pos = comma + 1;
        // Without this test a trailing comma would go round again and be reported as an entry
        // lacking its colon.
        if (pos == list.size()) return Refusal{"the list ends in a comma", std::nullopt};
    }
    // Collecting in parsed first is what keeps a late bad entry from leaving half a list behind; a
    // repeated --keys adds to the earlier keys.
    options.keys.insert(options.keys.end(), parsed.begin(), parsed.end());
    return std::nullopt;
}

Read readSnapshot(std::string_view value, HeadlessOptions& options) {
    size_t colon = value.find(':');
    if (colon == std::string_view::npos) return refusal("not FRAME:FILE", value);
    ScriptedSnapshot snapshot;
    if (!parseMoment(value.substr(0, colon), snapshot.when))
        return refusal("not a frame or @millisecond", value.substr(0, colon));
    // Only the first colon separates, so the file name may contain more of them.
    snapshot.file = std::string(value.substr(colon + 1));
    if (snapshot.file.empty()) return Refusal{"the file name is missing", std::nullopt};
    options.snapshots.push_back(std::move(snapshot));
    return std::nullopt;
}

Read readMouse(std::string_view value, HeadlessOptions& options) {
    size_t colon = value.find(':');
    if (colon == std::string_view::npos) return refusal("not FRAME:X,Y[,BUTTONS]", value);
    ScriptedMouse mouse{};
    if (!parseFrame(value.substr(0, colon), mouse.frame))
        return refusal("not a frame number", value.substr(0, colon));
    std::string_view rest = value.substr(colon + 1);
    std::vector<std::string_view> fields;
    for (size_t pos = 0;;) {
        size_t comma = rest.find(',', pos);
        // On the last field comma is npos and the length is huge; substr cuts it at the end of
        // rest. A trailing comma yields an empty extra field, which counts in the size test below.
        fields.push_back(rest.substr(pos, comma - pos));
        if (comma == std::string_view::npos) break;
        pos = comma + 1;
    }
    if (fields.size() < 2 || fields.size() > 3) return refusal("not X,Y[,BUTTONS]", rest);
    if (!parseSigned16(fields[0], mouse.x)) return refusal("not a coordinate", fields[0]);
    if (!parseSigned16(fields[1], mouse.y)) return refusal("not a coordinate", fields[1]);
    // Stays 0, no button held, when the third field is absent.
    uint64_t buttons = 0;
    if (fields.size() == 3 && !parseUnsigned(fields[2], 7, buttons))
        return refusal("not button bits from 0 to 7", fields[2]);
    mouse.buttons = uint16_t(buttons);
    options.mouse.push_back(mouse);
    return std::nullopt;
}

Read readSerial(std::string_view value, HeadlessOptions& options) {
    size_t colon = value.find(':');
    if (colon == std::string_view::npos) return refusal("not FRAME:N", value);
    ScriptedSerial serial{};
    if (!parseFrame(value.substr(0, colon), serial.frame))
        return refusal("not a frame number", value.substr(0, colon));
    uint64_t port = 0;
    // The limit covers only the upper end, so 0 parses and has to be turned away separately.
    if (!parseUnsigned(value.substr(colon + 1), 4, port) || port == 0)
        return refusal("not a port from COM 1 to 4", value.substr(colon + 1));
    serial.port = int(port);
    options.serial.push_back(serial);
    return std::nullopt;
}

Read readFrames(std::string_view value, HeadlessOptions& options) {
    uint64_t frame = 0;
    if (!parseFrame(value, frame)) return refusal("not a frame number", value);
    // Replaces an earlier value, where the other readers append.
    options.lastFrame = frame;
    return std::nullopt;
}

constexpr cli::Option<HeadlessOptions> kOptions[] = {
    {"keys", ValueKind::Attached,
     "  --keys=LIST       FRAME:KEY,... keys put into the keyboard buffer after that frame's\n"
     "                    page flip (frame 0: before the start); KEY is a character or ESC\n"
     "                    ENTER SPACE TAB F1-F12 UP DOWN LEFT RIGHT, with the prefixes S- C- A-\n",
     readKeys},
    {"frames", ValueKind::Attached,
     "  --frames=N        from frame N on, ESC is pressed at every frame\n", readFrames},
    {"snapshot", ValueKind::Attached,
     "  --snapshot=FRAME:FILE  the page shown at that frame as PNG, repeatable (frame 0: the\n"
     "                    screen before the first page flip)\n",
     readSnapshot},
    {"mouse", ValueKind::Attached,
     "  --mouse=FRAME:X,Y[,BUTTONS]  the mouse from that frame on, repeatable\n", readMouse},
    {"no-mouse", ValueKind::NoValue, "  --no-mouse        no mouse driver\n",
     cli::setFlag<HeadlessOptions, &HeadlessOptions::noMouse>},
    {"serial", ValueKind::Attached,
     "  --serial=FRAME:N  two characters arrive on COM N at that frame, repeatable\n", readSerial},
};

}  // namespace

constexpr cli::OptionTable<HeadlessOptions> kHeadlessOptions = kOptions;

// Only readKeys and readSnapshot go through parseMoment; the mouse, serial and frames readers take
// plain frame numbers, so the note names two options.
const char* const kHeadlessMomentsUsage =
    "                    (in --keys and --snapshot a FRAME may be @MS: at that millisecond\n"
    "                    of the virtual clock)\n";

}  // namespace hosts
