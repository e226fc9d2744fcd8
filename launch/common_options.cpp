/*
 * Defines the command line options shared by the hosts, and builds the settings list and version
 * text. The table ties an option's name to its usage lines and to a reader or flag setter. A
 * reader returns nothing when it accepts the text and a Refusal with the reason otherwise, and it
 * changes HostOptions only once the whole value has passed.
 */
#include "launch/common_options.h"

#include <algorithm>
#include <variant>

#include "app/scene_startup.h"
#include "cli/option_parsing.h"
#include "settings/program_title.h"
#include "settings/setting_values.h"
#include "settings/title_screen.h"

namespace launch {

namespace {

using cli::parseNumber;
using cli::Refusal;
using cli::ValueKind;
using Read = std::optional<Refusal>;

// Fills bases only when all four fields parse, so a refused list leaves the earlier addresses in
// place.
bool parsePorts(std::string_view text, std::array<uint16_t, 4>& bases) {
    std::array<uint16_t, 4> parsed{};
    for (size_t i = 0; i < parsed.size(); ++i) {
        size_t comma = text.find(',');
        // A comma must follow the first three fields and not the last: "3f8,2f8,0" fails at the
        // third field, and a fifth field fails at the fourth.
        if ((comma == std::string_view::npos) != (i + 1 == parsed.size())) return false;
        std::optional<uint64_t> base = parseNumber(text.substr(0, comma), 0xFFFF, 16);
        if (!base) return false;
        parsed[i] = uint16_t(*base);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    }
    bases = parsed;
    return true;
}

// The century rule matters within the DOS range: 2000 is a leap year, 2100 is not.
bool leapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// DOS keeps dates from 1980 to 2107: nothing for a text that is no such
// date (malformed, out of that range, or a day the month does not have).
Read readDate(std::string_view text, HostOptions& options) {
    // These stay empty when the length or the dashes are wrong, so one test below catches both a
    // bad shape and bad digits. The length is compared first, which keeps the indexing within the
    // text.
    std::optional<uint64_t> year, month, day;
    if (text.size() == 10 && text[4] == '-' && text[7] == '-') {
        year = parseNumber(text.substr(0, 4), 9999);
        month = parseNumber(text.substr(5, 2), 99);
        day = parseNumber(text.substr(8, 2), 99);
    }
    const std::string given(text);
    if (!year || !month || !day) return Refusal{"not a date YYYY-MM-DD from 1980 to 2107", given};
    if (*year < 1980 || *year > 2107) return Refusal{"the year must be from 1980 to 2107", given};
    // This has to come before the lookup below, which uses the month minus one as its index.
    if (*month < 1 || *month > 12)
        return Refusal{"there is no month " + std::to_string(*month), given};
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // For February 2024 this gives 28 + 1 = 29; for February 2100 it stays 28, so 2100-02-29 is
    // refused.
    int days = kDays[*month - 1] + (*month == 2 && leapYear(int(*year)) ? 1 : 0);
    if (*day < 1 || int(*day) > days)
        return Refusal{"no such day, that month has " + std::to_string(days) + " days", given};
    options.date = pc::CalendarDay{int(*year), int(*month), int(*day)};
    return std::nullopt;
}

Read readPorts(std::string_view text, HostOptions& options) {
    if (!parsePorts(text, options.serialBases))
        return Refusal{"not four hexadecimal addresses A,B,C,D", std::string(text)};
    return std::nullopt;
}

Read readSeed(std::string_view text, HostOptions& options) {
    // The upper bound makes the later cast to 32 bits lossless.
    std::optional<uint64_t> seed = parseNumber(text, UINT32_MAX);
    if (!seed) return Refusal{"not a number from 0 to 4294967295", std::string(text)};
    options.seed = uint32_t(*seed);
    return std::nullopt;
}

// Takes any text as the file name; nothing is opened or checked at this point.
Read readSettings(std::string_view text, HostOptions& options) {
    options.settingsFile = std::string(text);
    return std::nullopt;
}

Read readSet(std::string_view text, HostOptions& options) {
    auto parsed = settings::parseSettingValue(text);
    // The parser returns either a message or a value. A message is passed on without the given
    // text, unlike in the other readers.
    if (auto* refused = std::get_if<std::string>(&parsed)) return Refusal{*refused, std::nullopt};
    // Values are appended, so setting the same key twice keeps both entries in the order they were
    // read.
    options.settingValues.push_back(std::get<settings::SettingValue>(parsed));
    return std::nullopt;
}

constexpr cli::Option<HostOptions> kOptions[] = {
    {"headless", ValueKind::NoValue,
     "  --headless        run without a window or sound, on a virtual clock\n",
     cli::setFlag<HostOptions, &HostOptions::headless>},
    {"ports", ValueKind::Attached,
     "  --ports=A,B,C,D   serial base addresses of COM1-COM4 in hexadecimal\n"
     "                    (default 3f8,2f8,0,0; 0: no port)\n",
     readPorts},
    {"date", ValueKind::Attached, "  --date=YYYY-MM-DD the date the program reads\n", readDate},
    {"seed", ValueKind::Attached,
     "  --seed=N          seed the random numbers with N instead of the clock's seconds\n",
     readSeed},
    {"settings", ValueKind::Attached, "  --settings=FILE   keep the settings in FILE\n",
     readSettings},
    {"set", ValueKind::KeyAndValue,
     "  --set=KEY=VALUE   change a setting as the settings file's KEY=VALUE would, and\n"
     "                    save it; repeatable (the settings are listed below)\n",
     readSet},
    {"add-to-xscreensaver", ValueKind::NoValue,
     "  --add-to-xscreensaver add the program to XScreenSaver's display modes in\n"
     "                    ~/.xscreensaver, and end\n",
     cli::setFlag<HostOptions, &HostOptions::addToXScreenSaver>},
    {"help", ValueKind::NoValue, "  --help            print this text\n",
     cli::setFlag<HostOptions, &HostOptions::help>},
    {"version", ValueKind::NoValue, "  --version         print the version\n",
     cli::setFlag<HostOptions, &HostOptions::version>},
};

}  // namespace

// The extern declaration in the header gives this constant external linkage; without it the table
// would be private to this file.
constexpr cli::OptionTable<HostOptions> kCommonOptions = kOptions;

std::string settingsUsage() {
    std::string lines = "Settings (--set=KEY=VALUE; N: any whole number):\n";
    for (const settings::KeyDescription& d : settings::kKeyTable) {
        // Text settings are left out of the printed list.
        if (d.kind == settings::KeyKind::Text) continue;
        // A setting that is neither yes/no nor bounded prints as N, which the heading explains;
        // the others print the values they take.
        const bool anyNumber = d.kind != settings::KeyKind::YesNo && !d.bounds;
        std::string line = "  " + std::string(d.name) + "=" +
                           (anyNumber ? std::string("N") : settings::valuesTaken(d.key));
        // Labels start at column 26, or one space after a longer entry: 20 characters are padded
        // to 26, while 30 become 31.
        line.resize(std::max<size_t>(line.size() + 1, 26), ' ');
        lines += line + std::string(d.label) + "\n";
    }
    return lines;
}

// The same name, version and ownership as the title screen shows.
std::string versionText() {
    using settings::TitleScreen;
    // The version macro must expand to a string literal, since it is joined to its neighbours at
    // compile time. The std::string around them lets the following + operators append.
    return std::string("yulemere " YULEMERE_VERSION ", the Linux port of ") +
           settings::kProgramTitle + "\n" + app::ownershipLine() + "\n" +
           TitleScreen::kSecondOwnershipLine + "; there is NO WARRANTY.\n";
}

}  // namespace launch
