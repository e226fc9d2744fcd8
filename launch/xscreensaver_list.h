// Puts the program into the list of display modes in the user's
// ~/.xscreensaver. XScreenSaver lists only the hacks its own resources name
// (the xscreensaver package's, which no other package may change, merged with
// the user's file), so this is the one step a user has to take.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace launch {

// The entry's command: the bare name for an installed copy (XScreenSaver
// looks in its folder of hacks, where the package links the program, and on
// PATH), else the program's own path.
std::string hackCommand(const std::string& programFile, bool installed);

// What becomes of a ~/.xscreensaver's text.
struct ListedText {
    enum class Kind {
        Added,          // text: the new text
        AlreadyListed,  // the list runs the program already, on or off
        Unreadable,     // text: why XScreenSaver would not read an entry added to it
    };
    Kind kind;
    std::string text;
};

// The text of a ~/.xscreensaver with an entry for command added at the end of
// its programs list, everything else as it was; a programs list of its own
// appended when the text has none (XScreenSaver merges it with its
// defaults). The file is read as XScreenSaver reads it: a line that ends in a
// backslash goes on in the next (comments too), and of two programs lists the
// last counts. A text with CR LF line ends, or whose list is written as an X
// resource (*programs:), is left alone.
ListedText withProgramListed(std::string_view text, const std::string& command);

struct ListingOutcome {
    bool failed = false;
    std::string message;  // one line for the user: what was done, or why not
};

// Adds the entry to file (made when missing; a link's target is rewritten,
// or made when it is missing), written whole or not at all. A file (or, when
// there is none, a folder) that belongs to another user, and a read-only
// file, are read and left alone.
ListingOutcome addToXScreenSaver(const std::filesystem::path& file, const std::string& command);

// The same for the program at programFile, in the user's ~/.xscreensaver.
ListingOutcome addToUsersXScreenSaver(const std::string& programFile, bool installed);

}  // namespace launch
