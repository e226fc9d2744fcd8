#include "launch/xscreensaver_list.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>
#include <vector>

#include "launch/settings_location.h"
#include "pc/unique_file.h"

namespace launch {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kProgramName = "yulemere";
constexpr std::string_view kResource = "programs";
constexpr const char* kNewFileHead =
    "# XScreenSaver's settings, begun by yulemere --add-to-xscreensaver.\n"
    "# XScreenSaver merges the programs below with its own list.\n";

bool endsWithBackslash(std::string_view line) {
    return !line.empty() && line.back() == '\\';
}

std::string_view trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The resource a line sets: the text before its first colon, or "" for a
// comment, an empty line or a line without one.
std::string_view resourceOf(std::string_view line) {
    line = trimmed(line);
    if (line.empty() || line.starts_with('#') || line.starts_with('!') || line.starts_with(';'))
        return {};
    const size_t colon = line.find(':');
    return colon == std::string_view::npos ? std::string_view() : trimmed(line.substr(0, colon));
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The programs list, as XScreenSaver reads its file ("programs:", any case).
bool isProgramList(std::string_view resource) {
    return equalsIgnoringCase(resource, kResource);
}

// The list written as an X resource ("*programs:", "XScreenSaver.programs:"),
// which XScreenSaver's reading of the file does not take.
bool isResourceForm(std::string_view resource) {
    return resource.size() > kResource.size() &&
           (resource[resource.size() - kResource.size() - 1] == '*' ||
            resource[resource.size() - kResource.size() - 1] == '.') &&
           isProgramList(resource.substr(resource.size() - kResource.size()));
}

// Whether one entry of the list ("- GL: "Label" command args") runs the
// program: the disabled mark, the visual, the label, then the command.
bool runsProgram(std::string_view entry) {
    entry = trimmed(entry);
    if (entry.starts_with('-')) entry = trimmed(entry.substr(1));
    const size_t colon = entry.find(':');
    const size_t space = entry.find_first_of(" \t\"");
    if (colon != std::string_view::npos && colon < space) entry = trimmed(entry.substr(colon + 1));
    if (entry.starts_with('"')) {
        const size_t close = entry.find('"', 1);
        entry =
            close == std::string_view::npos ? std::string_view() : trimmed(entry.substr(close + 1));
    }
    const std::string_view command = entry.substr(0, entry.find_first_of(" \t"));
    const size_t slash = command.rfind('/');
    return (slash == std::string_view::npos ? command : command.substr(slash + 1)) == kProgramName;
}

std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return lines;
}

// The entry as XScreenSaver's dialog writes one, the list going on after it
// or ending with it.
std::string entryLine(const std::string& command, bool more) {
    return "\t\t\t\t\"Yulemere\"  " + command + " --root\t\t    \\n" + (more ? "\\" : "");
}

std::string systemError(int error) {
    return std::error_code(error, std::generic_category()).message();
}

}  // namespace

std::string hackCommand(const std::string& programFile, bool installed) {
    return installed || programFile.empty() ? std::string(kProgramName) : programFile;
}

ListedText withProgramListed(std::string_view text, const std::string& command) {
    if (text.find('\r') != std::string_view::npos)
        return {ListedText::Kind::Unreadable,
                "its lines end in CR LF, with which XScreenSaver reads no list from it"};
    const std::vector<std::string_view> lines = linesOf(text);
    // Each setting's lines: the first and the last, every one before the
    // last going on in the next after a backslash. Of two lists the last
    // counts.
    std::optional<size_t> first;
    size_t last = 0;
    bool resourceForm = false;
    for (size_t start = 0; start < lines.size(); ++start) {
        size_t end = start;
        while (end + 1 < lines.size() && endsWithBackslash(lines[end])) ++end;
        const std::string_view resource = resourceOf(lines[start]);
        if (isProgramList(resource)) {
            first = start;
            last = end;
        }
        resourceForm = resourceForm || isResourceForm(resource);
        start = end;
    }
    if (!first && resourceForm)
        return {ListedText::Kind::Unreadable,
                "its list is written as an X resource (*programs:), which XScreenSaver does "
                "not read from this file"};
    if (!first) {
        // A list of its own at the end, after an empty line.
        std::string result(text);
        if (result.empty()) result = kNewFileHead;
        if (result.back() != '\n') result += '\n';
        return {ListedText::Kind::Added, result + "\n" + std::string(kResource) + ":\t\\\n" +
                                             entryLine(command, false) + "\n"};
    }
    std::string value;
    for (size_t i = *first; i <= last; ++i) {
        std::string_view line = i == *first ? lines[i].substr(lines[i].find(':') + 1) : lines[i];
        value += endsWithBackslash(line) ? line.substr(0, line.size() - 1) : line;
    }
    for (size_t at = 0; at <= value.size();) {
        const size_t end = value.find("\\n", at);
        if (runsProgram(std::string_view(value).substr(at, end - at)))
            return {ListedText::Kind::AlreadyListed, {}};
        if (end == std::string::npos) break;
        at = end + 2;
    }

    std::string result;
    auto keep = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) result.append(lines[i]).append("\n");
    };
    keep(0, last);
    const std::string_view end = lines[last];
    if (endsWithBackslash(end)) {
        // The list goes on to the end of the text: the entry ends it.
        result.append(end).append("\n").append(entryLine(command, false)).append("\n");
    } else if (last > *first && trimmed(end).empty()) {
        // XScreenSaver's way: every entry goes on, an empty line ends the list.
        result.append(entryLine(command, true)).append("\n").append(end).append("\n");
    } else {
        // The last entry ends the list: it goes on to the new one.
        std::string_view ending = end.substr(0, end.find_last_not_of(" \t") + 1);
        result.append(ending).append(ending.ends_with("\\n") ? "\\" : " \\n\\");
        result.append("\n").append(entryLine(command, false)).append("\n");
    }
    keep(last + 1, lines.size());
    // The text's own last line end, or its lack.
    if (!text.empty() && text.back() != '\n' && last + 1 < lines.size()) result.pop_back();
    return {ListedText::Kind::Added, result};
}

namespace {

// The file a link leads to in the end, followed link by link (a target
// that is missing is where the file is to be made). Nothing when the links
// go round or cannot be read.
std::optional<fs::path> finalTarget(fs::path file, std::error_code& error) {
    for (int links = 0; links < 40; ++links) {
        if (!fs::is_symlink(fs::symlink_status(file, error))) {
            if (error == std::errc::no_such_file_or_directory) error.clear();
            return error ? std::nullopt : std::optional(file);
        }
        const fs::path next = fs::read_symlink(file, error);
        if (error) return std::nullopt;
        file = next.is_absolute() ? next : file.parent_path() / next;
    }
    error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
    return std::nullopt;
}

}  // namespace

ListingOutcome addToXScreenSaver(const fs::path& file, const std::string& command) {
    std::error_code error;
    const std::optional<fs::path> found = finalTarget(file, error);
    if (!found) return {true, "cannot follow the link " + file.string() + ": " + error.message()};
    const fs::path& target = *found;
    const fs::path folder = target.parent_path().empty() ? "." : target.parent_path();

    std::string text;
    struct stat status {};
    const bool exists = ::stat(target.c_str(), &status) == 0;
    if (exists) {
        std::ifstream in(target, std::ios::binary);
        std::ostringstream read;
        read << in.rdbuf();
        if (!in) return {true, "cannot read " + target.string()};
        text = read.str();
    } else if (errno != ENOENT) {
        return {true, "cannot read " + target.string() + ": " + systemError(errno)};
    }

    const ListedText listed = withProgramListed(text, command);
    if (listed.kind == ListedText::Kind::AlreadyListed)
        return {false, file.string() + " lists Yulemere already; nothing changed"};

    // The user's own file only, as XScreenSaver reads it: one made or kept
    // by another user (root with the user's HOME, as sudo gives it) would be
    // one they cannot read, and their choices would seem gone.
    struct stat folderStatus {};
    if (!exists && ::stat(folder.c_str(), &folderStatus) != 0)
        return {true, "cannot make " + target.string() + ": its folder " + folder.string() +
                          " does not exist; nothing changed"};
    const uid_t owner = exists ? status.st_uid : folderStatus.st_uid;
    if (owner != ::geteuid())
        return {true, (exists ? target : folder).string() + " belongs to another user (uid " +
                          std::to_string(owner) + "); run it as that user; nothing changed"};
    if (exists && (status.st_mode & S_IWUSR) == 0)
        return {true, target.string() + " is read-only; nothing changed"};
    if (listed.kind == ListedText::Kind::Unreadable)
        return {true, file.string() + " is left alone: " + listed.text};

    // A new file beside it, renamed over it only when whole.
    pc::UniqueFile written = pc::createUniqueFile((folder / ".xscreensaver").string());
    if (!written.isOpen())
        return {true, "cannot write in " + folder.string() + ": " + systemError(errno) +
                          "; nothing changed"};
    written.setMode(exists ? status.st_mode & 07777 : 0644);
    if (!written.commitOver(listed.text, target.string()))
        return {true, "cannot write " + target.string() + ": " + systemError(errno) +
                          "; nothing changed"};
    return {false, "Yulemere added to the display modes in " + file.string() +
                       "; pick it in xscreensaver-settings"};
}

ListingOutcome addToUsersXScreenSaver(const std::string& programFile, bool installed) {
    const std::string home = homeFolder();
    if (home.empty()) return {true, "no home folder is known"};
    return addToXScreenSaver(fs::path(home) / ".xscreensaver", hackCommand(programFile, installed));
}

}  // namespace launch
