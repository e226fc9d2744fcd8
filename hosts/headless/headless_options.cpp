#include "hosts/headless/headless_options.h"

#include <limits>

#include "pc/keyboard_layout.h"

namespace hosts {

const char* const kHeadlessOptionsUsage =
    "  --keys=LIST       FRAME:KEY,... keys put into the keyboard buffer after that frame's\n"
    "                    page flip (frame 0: before the start); KEY is a character or ESC\n"
    "                    ENTER SPACE TAB F1-F12 UP DOWN LEFT RIGHT, with the prefixes S- C- A-\n"
    "  --frames=N        from frame N on, ESC is pressed at every frame\n"
    "  --snapshot=FRAME:FILE  the page shown at that frame as PNG, repeatable (frame 0: the\n"
    "                    screen before the first page flip)\n"
    "  --mouse=FRAME:X,Y[,BUTTONS]  the mouse from that frame on, repeatable\n"
    "  --no-mouse        no mouse driver\n"
    "  --serial=FRAME:N  two characters arrive on COM N at that frame, repeatable\n"
    "                    (in --keys and --snapshot a FRAME may be @MS: at that millisecond\n"
    "                    of the virtual clock)\n";

namespace {

using cli::OptionResult;

bool parseUnsigned(std::string_view text, uint64_t max, uint64_t& out) {
    std::optional<uint64_t> value = cli::parseNumber(text, max);
    if (value) out = *value;
    return value.has_value();
}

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
    for (size_t i = 0; i < key.size(); i += 2) {
        char c = key[i];
        bool prefix = (c == 'S' || c == 'C' || c == 'A' || c == 's' || c == 'c' || c == 'a') &&
                      i + 1 < key.size() && key[i + 1] == '-';
        if (!prefix) return false;
    }
    return true;
}

class Parser {
  public:
    Parser(std::string_view name, std::string& error) : name_(name), error_(error) {}

    OptionResult fail(std::string_view why) {
        error_ = "--" + std::string(name_) + ": " + std::string(why);
        return OptionResult::Invalid;
    }
    OptionResult fail(std::string_view why, std::string_view what) {
        return fail(std::string(why) + " '" + std::string(what) + "'");
    }

  private:
    std::string_view name_;
    std::string& error_;
};

OptionResult parseKeys(std::string_view list, HeadlessOptions& options, Parser& p) {
    std::vector<ScriptedKey> parsed;
    size_t pos = 0;
    while (true) {
        size_t colon = list.find(':', pos);
        if (colon == std::string_view::npos)
            return p.fail("an entry is FRAME:KEY, not", list.substr(pos));
        ScriptedKey key{};
        if (!parseMoment(list.substr(pos, colon - pos), key.when))
            return p.fail("not a frame or @millisecond:", list.substr(pos, colon - pos));
        size_t start = colon + 1;
        size_t comma = list.find(',', start);
        if (comma != std::string_view::npos && onlyPrefixes(list.substr(start, comma - start)))
            comma = list.find(',', comma + 1);  // the comma is the key itself
        size_t end = comma == std::string_view::npos ? list.size() : comma;
        key.name = std::string(list.substr(start, end - start));
        if (key.name.empty()) return p.fail("a key is missing after", list.substr(pos, end - pos));
        std::optional<pc::KeyStroke> stroke = pc::parseKeyName(key.name);
        if (!stroke) return p.fail("no such key:", key.name);
        std::optional<uint16_t> word = pc::keyWord(*stroke);
        if (!word) return p.fail("the keyboard types nothing for", key.name);
        key.keyWord = *word;
        key.shiftFlags = stroke->shiftFlags;
        parsed.push_back(std::move(key));
        if (comma == std::string_view::npos) break;
        pos = comma + 1;
        if (pos == list.size()) return p.fail("the list ends in a comma");
    }
    options.keys.insert(options.keys.end(), parsed.begin(), parsed.end());
    return OptionResult::Taken;
}

OptionResult parseSnapshot(std::string_view value, HeadlessOptions& options, Parser& p) {
    size_t colon = value.find(':');
    if (colon == std::string_view::npos) return p.fail("expected FRAME:FILE, not", value);
    ScriptedSnapshot snapshot;
    if (!parseMoment(value.substr(0, colon), snapshot.when))
        return p.fail("not a frame or @millisecond:", value.substr(0, colon));
    snapshot.file = std::string(value.substr(colon + 1));
    if (snapshot.file.empty()) return p.fail("the file name is missing");
    options.snapshots.push_back(std::move(snapshot));
    return OptionResult::Taken;
}

OptionResult parseMouse(std::string_view value, HeadlessOptions& options, Parser& p) {
    size_t colon = value.find(':');
    if (colon == std::string_view::npos) return p.fail("expected FRAME:X,Y[,BUTTONS], not", value);
    ScriptedMouse mouse{};
    if (!parseFrame(value.substr(0, colon), mouse.frame))
        return p.fail("not a frame number:", value.substr(0, colon));
    std::string_view rest = value.substr(colon + 1);
    std::vector<std::string_view> fields;
    for (size_t pos = 0;;) {
        size_t comma = rest.find(',', pos);
        fields.push_back(rest.substr(pos, comma - pos));
        if (comma == std::string_view::npos) break;
        pos = comma + 1;
    }
    if (fields.size() < 2 || fields.size() > 3) return p.fail("expected X,Y[,BUTTONS], not", rest);
    if (!parseSigned16(fields[0], mouse.x)) return p.fail("not a coordinate:", fields[0]);
    if (!parseSigned16(fields[1], mouse.y)) return p.fail("not a coordinate:", fields[1]);
    uint64_t buttons = 0;
    if (fields.size() == 3 && !parseUnsigned(fields[2], 7, buttons))
        return p.fail("button bits are 0 to 7, not", fields[2]);
    mouse.buttons = uint16_t(buttons);
    options.mouse.push_back(mouse);
    return OptionResult::Taken;
}

OptionResult parseSerial(std::string_view value, HeadlessOptions& options, Parser& p) {
    size_t colon = value.find(':');
    if (colon == std::string_view::npos) return p.fail("expected FRAME:N, not", value);
    ScriptedSerial serial{};
    if (!parseFrame(value.substr(0, colon), serial.frame))
        return p.fail("not a frame number:", value.substr(0, colon));
    uint64_t port = 0;
    if (!parseUnsigned(value.substr(colon + 1), 4, port) || port == 0)
        return p.fail("the port is COM 1 to 4, not", value.substr(colon + 1));
    serial.port = int(port);
    options.serial.push_back(serial);
    return OptionResult::Taken;
}

}  // namespace

OptionResult parseHeadlessOption(std::string_view arg, HeadlessOptions& options,
                                 std::string& error) {
    if (!arg.starts_with("--")) return OptionResult::NotOurs;
    std::string_view body = arg.substr(2);
    size_t equals = body.find('=');
    std::string_view name = body.substr(0, equals);
    bool hasValue = equals != std::string_view::npos;
    std::string_view value = hasValue ? body.substr(equals + 1) : std::string_view();
    Parser p(name, error);

    if (name == "no-mouse") {
        if (hasValue) return p.fail("takes no value");
        options.noMouse = true;
        return OptionResult::Taken;
    }
    using Handler = OptionResult (*)(std::string_view, HeadlessOptions&, Parser&);
    Handler handler = nullptr;
    if (name == "keys") handler = parseKeys;
    if (name == "snapshot") handler = parseSnapshot;
    if (name == "mouse") handler = parseMouse;
    if (name == "serial") handler = parseSerial;
    if (name == "frames") {
        handler = [](std::string_view v, HeadlessOptions& o, Parser& parser) {
            uint64_t frame = 0;
            if (!parseFrame(v, frame)) return parser.fail("not a frame number:", v);
            o.lastFrame = frame;
            return OptionResult::Taken;
        };
    }
    if (!handler) return OptionResult::NotOurs;
    if (!hasValue || value.empty()) return p.fail("needs a value");
    return handler(value, options, p);
}

}  // namespace hosts
