#include "launch/xscreensaver_list.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "launch/settings_location.h"
#include "pc/unique_file.h"

namespace launch {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kProgramName = "yulemere";
constexpr std::string_view kResource = "programs:";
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

// The line of the programs resource ("programs:", or "*programs:" as in
// XScreenSaver's own resources).
bool startsProgramList(std::string_view line) {
    line = trimmed(line);
    if (line.starts_with('*')) line.remove_prefix(1);
    return line.starts_with(kResource);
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

std::optional<std::string> withProgramListed(std::string_view text, const std::string& command) {
    const std::vector<std::string_view> lines = linesOf(text);
    size_t first = 0;
    while (first < lines.size() && !startsProgramList(lines[first])) ++first;
    if (first == lines.size()) {
        // A list of its own at the end, after an empty line.
        std::string result(text);
        if (result.empty()) result = kNewFileHead;
        if (result.back() != '\n') result += '\n';
        return result + "\n" + std::string(kResource) + "\t\\\n" + entryLine(command, false) + "\n";
    }
    // The list's lines, each going on in the next after a backslash.
    size_t last = first;
    while (last + 1 < lines.size() && endsWithBackslash(lines[last])) ++last;
    std::string value;
    for (size_t i = first; i <= last; ++i) {
        std::string_view line = i == first ? lines[i].substr(lines[i].find(':') + 1) : lines[i];
        value += endsWithBackslash(line) ? line.substr(0, line.size() - 1) : line;
    }
    for (size_t at = 0; at <= value.size();) {
        const size_t end = value.find("\\n", at);
        if (runsProgram(std::string_view(value).substr(at, end - at))) return std::nullopt;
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
    } else if (last > first && trimmed(end).empty()) {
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
    return result;
}

ListingOutcome addToXScreenSaver(const fs::path& file, const std::string& command) {
    std::error_code error;
    const bool link = fs::is_symlink(fs::symlink_status(file, error));
    error.clear();
    const fs::path target = link ? fs::weakly_canonical(file, error) : file;
    if (error) return {true, "cannot follow the link " + file.string() + ": " + error.message()};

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

    const std::optional<std::string> listed = withProgramListed(text, command);
    if (!listed) return {false, file.string() + " lists Yulemere already; nothing changed"};

    // A new file beside it, renamed over it only when whole.
    pc::UniqueFile written =
        pc::createUniqueFile((target.parent_path() / ".xscreensaver").string());
    if (!written.isOpen())
        return {true, "cannot write in " + target.parent_path().string() + ": " +
                          systemError(errno) + "; nothing changed"};
    written.setMode(exists ? status.st_mode & 07777 : 0644);
    if (!written.commitOver(*listed, target.string()))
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
