// The entry added to ~/.xscreensaver: at the end of the programs list,
// everything else in the file as it was, and nothing when the list runs the
// program already; the file written whole or not at all.
#include "launch/xscreensaver_list.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

// The entry without what follows it. Its last two characters are a backslash and the letter n,
// XScreenSaver's mark for the end of an entry, and not a line end. The cases add "\\\n" where the
// list goes on after it and "\n" where it ends. Tabs and spaces count, as the texts are compared
// exactly.
const std::string kEntry = "\t\t\t\t\"Yulemere\"  yulemere --root\t\t    \\n";

using Kind = launch::ListedText::Kind;

// Two fields choose among three outcomes: a value in after means the entry was added and gives the
// whole new text; no after and an empty unreadable means the program was listed already; no after
// and some text in unreadable means the file was refused for that reason.
struct ListCase {
    std::string name;
    std::string before;
    std::optional<std::string> after;  // nothing: left as it is
    std::string unreadable{};          // left alone because of this; "": listed already
};

// GoogleTest prints a parameter through this operator, so a failing case shows its name.
std::ostream& operator<<(std::ostream& out, const ListCase& c) {
    return out << c.name;
}

class ProgramList : public testing::TestWithParam<ListCase> {};

// The program's command is "yulemere" in every case; only the file's text varies.
TEST_P(ProgramList, TheEntryGoesAtTheEndOfTheList) {
    const ListCase& c = GetParam();
    const launch::ListedText listed = launch::withProgramListed(c.before, "yulemere");
    if (c.after) {
        EXPECT_EQ(listed.kind, Kind::Added);
        EXPECT_EQ(listed.text, *c.after);
    } else if (c.unreadable.empty()) {
        EXPECT_EQ(listed.kind, Kind::AlreadyListed);
    } else {
        // Here text carries the reason and not a new file, so a caller must look at kind before
        // writing it anywhere.
        EXPECT_EQ(listed.kind, Kind::Unreadable);
        EXPECT_NE(listed.text.find(c.unreadable), std::string::npos) << listed.text;
    }
}

// As xscreensaver-settings writes the file: every entry goes on with a
// backslash, and an empty line ends the list.
const std::string kDialogsHead =
    "# XScreenSaver Preferences File\n"
    "timeout:\t0:10:00\n"
    "mode:\t\tone\n"
    "selected:\t3\n"
    "\n"
    "programs:\t\t\t\t\t\t\t\t      \\\n"
    "\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
    "- GL: \t\t\t\tsuperquadrics --root\t\t\t    \\n\\\n";
// Its first line end closes the list that the head leaves open with a backslash. The new entry
// goes between the two and needs a backslash of its own, or the list would end one line early.
const std::string kDialogsTail =
    "\n"
    "\n"
    "pointerHysteresis:  10\n";

// Where the last entry has no backslash, one is added to continue the list: "programs: maze -root"
// becomes "programs: maze -root \n\" and the new entry follows on the next line. A program counts
// as listed by its whole name, with or without a folder, so /opt/y/yulemere matches while
// yulemere2 and xyulemere do not. A "programs:" line that continues the line above belongs to that
// line, even to a comment, and starts no list; a new list is then added at the end.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramList,
    testing::Values(
        ListCase{"no file", "",
                 "# XScreenSaver's settings, begun by yulemere --add-to-xscreensaver.\n"
                 "# XScreenSaver merges the programs below with its own list.\n"
                 "\nprograms:\t\\\n" +
                     kEntry + "\n"},
        ListCase{"as the dialog writes it", kDialogsHead + kDialogsTail,
                 kDialogsHead + kEntry + "\\\n" + kDialogsTail},
        ListCase{
            "the last entry ends the list",
            "mode: one\nprograms: \\\n  maze -root \\n\\\n  \"Deco\" deco -root \\n\nlock: False\n",
            "mode: one\nprograms: \\\n  maze -root \\n\\\n  \"Deco\" deco -root \\n\\\n" + kEntry +
                "\nlock: False\n"},
        ListCase{"one entry on the resource's line, no line end at the end", "programs: maze -root",
                 "programs: maze -root \\n\\\n" + kEntry + "\n"},
        ListCase{"the list goes on to the end", "programs: \\\n  maze -root \\n\\",
                 "programs: \\\n  maze -root \\n\\\n" + kEntry + "\n"},
        ListCase{"no list", "mode: one\nlock: False",
                 "mode: one\nlock: False\n\nprograms:\t\\\n" + kEntry + "\n"},
        ListCase{"another program of a similar name",
                 "programs: \\\n  yulemere2 -root \\n\\\n  xyulemere \\n\n",
                 "programs: \\\n  yulemere2 -root \\n\\\n  xyulemere \\n\\\n" + kEntry + "\n"},
        ListCase{"listed already", "programs: \\\n  maze -root \\n\\\n  yulemere --root \\n\n",
                 std::nullopt},
        ListCase{
            "listed already, switched off, by a label and a visual",
            "programs: \\\n  maze -root \\n\\\n- default: \"Tree\" yulemere --root -A0 \\n\\\n\n",
            std::nullopt},
        ListCase{"listed already by its path", "programs: /opt/y/yulemere --root -F30 \\n\n",
                 std::nullopt},
        // As XScreenSaver reads the file.
        ListCase{"an indented list", "  Programs: \\\n  maze -root \\n\n",
                 "  Programs: \\\n  maze -root \\n\\\n" + kEntry + "\n"},
        ListCase{"two lists: the last counts",
                 "programs: yulemere -root \\n\nlock: False\nprograms: deco -root \\n\n",
                 "programs: yulemere -root \\n\nlock: False\nprograms: deco -root \\n\\\n" +
                     kEntry + "\n"},
        ListCase{"a setting that goes on over the list's line",
                 "textLiteral: a \\\nprograms: maze -root \\n\n",
                 "textLiteral: a \\\nprograms: maze -root \\n\n\nprograms:\t\\\n" + kEntry + "\n"},
        ListCase{"a comment that goes on over the list's line",
                 "# mine \\\nprograms: yulemere -root \\n\n",
                 "# mine \\\nprograms: yulemere -root \\n\n\nprograms:\t\\\n" + kEntry + "\n"},
        ListCase{"CR LF line ends", "programs: \\\r\n  maze -root \\n\r\n", std::nullopt, "CR LF"},
        ListCase{"the list as an X resource", "*programs: \\\n  maze -root \\n\n", std::nullopt,
                 "X resource"},
        ListCase{"the list as an X resource of the class",
                 "XScreenSaver.programs: maze -root \\n\n", std::nullopt, "X resource"}));

// Binary, so that line ends are compared as they are on disk. A file that cannot be opened reads
// as "".
std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Three runs: no file yet, the same file again, then a link to a file in another folder. A second
// run is a success that reports the entry is there, not a failure.
TEST(AddToXScreenSaver, MadeWhenMissingAndWrittenThroughALinkKeepingItsMode) {
    test_support::TempDir dir{"yulemere-xss-"};
    const std::filesystem::path file = dir.path() / ".xscreensaver";
    launch::ListingOutcome outcome = launch::addToXScreenSaver(file, "yulemere");
    EXPECT_FALSE(outcome.failed) << outcome.message;
    // The exact text is fixed by the ProgramList cases; this test is about getting it onto the
    // disk, so it takes the expected text from the same function.
    EXPECT_EQ(readFile(file), launch::withProgramListed("", "yulemere").text);
    outcome = launch::addToXScreenSaver(file, "yulemere");
    EXPECT_FALSE(outcome.failed);
    EXPECT_NE(outcome.message.find("already"), std::string::npos) << outcome.message;

    // The target gets a folder of its own, so that the count at the end sees nothing but it and
    // whatever was left beside it.
    const std::filesystem::path real = dir.path() / "kept" / "xscreensaver";
    std::filesystem::create_directories(real.parent_path());
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // the mode is set and the file is read.
    std::ofstream(real) << "mode: one\n";
    ::chmod(real.c_str(), 0600);
    // The name must be free first: create_symlink fails on one that exists.
    std::filesystem::remove(file);
    std::filesystem::create_symlink(real, file);
    EXPECT_FALSE(launch::addToXScreenSaver(file, "/opt/y/yulemere").failed);
    // A new file renamed over the link's own name would turn it into a plain file and leave the
    // target as it was.
    EXPECT_TRUE(std::filesystem::is_symlink(file));
    EXPECT_EQ(readFile(real), launch::withProgramListed("mode: one\n", "/opt/y/yulemere").text);
    // The word struct is needed, since stat is also the name of the function called below.
    struct stat status {};
    ASSERT_EQ(::stat(real.c_str(), &status), 0);
    // The mask drops the file type and keeps the permission bits. 0600 must survive the rewrite,
    // or a private file would become readable by others.
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(real.parent_path()),
                            std::filesystem::directory_iterator()),
              1)
        << "a temporary file was left";
}

// Root is not held back by permission bits, so the folder would not refuse it.
TEST(AddToXScreenSaver, AFolderThatCannotBeWrittenChangesNothing) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may write to every folder";
    test_support::TempDir dir{"yulemere-xss-"};
    const std::filesystem::path file = dir.path() / ".xscreensaver";
    // The file itself stays writable and only its folder does not, so writing in place would
    // succeed. The failure expected here holds the function to its way of replacing the file as a
    // whole, which needs the folder.
    std::ofstream(file) << "mode: one\n";
    ::chmod(dir.path().c_str(), 0555);
    // The folder's mode is put back right after the call and before any check, so that its
    // contents can be deleted again whatever the checks find.
    const launch::ListingOutcome outcome = launch::addToXScreenSaver(file, "yulemere");
    ::chmod(dir.path().c_str(), 0755);
    EXPECT_TRUE(outcome.failed);
    EXPECT_NE(outcome.message.find("nothing changed"), std::string::npos) << outcome.message;
    EXPECT_EQ(readFile(file), "mode: one\n");
}

// A dangling link (the user's settings kept elsewhere, not made yet): the
// target is made and the link kept; one whose folder is missing too is
// refused.
TEST(AddToXScreenSaver, ADanglingLinksTargetIsMadeAndTheLinkKept) {
    test_support::TempDir dir{"yulemere-xss-"};
    const std::filesystem::path file = dir.path() / ".xscreensaver";
    std::filesystem::create_directories(dir.path() / "dotfiles");
    // The target is relative, and counts from the folder the link is in, not from the directory
    // the test runs in.
    std::filesystem::create_symlink("dotfiles/xscreensaver", file);
    const launch::ListingOutcome outcome = launch::addToXScreenSaver(file, "yulemere");
    EXPECT_FALSE(outcome.failed) << outcome.message;
    EXPECT_TRUE(std::filesystem::is_symlink(file));
    EXPECT_EQ(readFile(dir.path() / "dotfiles" / "xscreensaver"),
              launch::withProgramListed("", "yulemere").text);

    // Here the folder of the target is missing as well. It must not be created, so the last check
    // looks for the folder and not only for the file.
    const std::filesystem::path nowhere = dir.path() / ".nowhere";
    std::filesystem::create_symlink("missing/xscreensaver", nowhere);
    const launch::ListingOutcome refused = launch::addToXScreenSaver(nowhere, "yulemere");
    EXPECT_TRUE(refused.failed);
    EXPECT_NE(refused.message.find("does not exist; nothing changed"), std::string::npos)
        << refused.message;
    // is_symlink looks at the link itself; exists would follow it and find nothing.
    EXPECT_TRUE(std::filesystem::is_symlink(nowhere));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing"));
}

// A list the user may not rewrite, or one of another user (root with the
// user's HOME), is read and left alone; so is one XScreenSaver would not
// read the entry from.
TEST(AddToXScreenSaver, AListThatIsNotTheUsersToRewriteIsLeftAlone) {
    struct Case {
        std::string name;
        std::string text;
        mode_t mode;
        bool otherUser;
        std::string said;
    };
    // The read-only case runs for root too, who could open the file for writing all the same, and
    // its folder allows a replacement. So the refusal has to come from the file's mode and not
    // from a failed write.
    const std::vector<Case> cases = {
        {"read-only", "mode: one\n", 0444, false, "is read-only; nothing changed"},
        {"another user's", "mode: one\n", 0644, true, "belongs to another user (uid 65534)"},
        {"CR LF", "mode: one\r\n", 0644, false, "CR LF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Skips this one case; the others need no special rights.
        if (c.otherUser && ::geteuid() != 0) continue;  // only root can give a file away
        test_support::TempDir dir{"yulemere-xss-"};
        const std::filesystem::path file = dir.path() / ".xscreensaver";
        // Written before the mode is set, as a file of mode 0444 could not be opened for writing
        // by an ordinary user.
        std::ofstream(file) << c.text;
        ::chmod(file.c_str(), c.mode);
        if (c.otherUser) {
            ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
        }
        const launch::ListingOutcome outcome = launch::addToXScreenSaver(file, "yulemere");
        EXPECT_TRUE(outcome.failed);
        EXPECT_NE(outcome.message.find(c.said), std::string::npos) << outcome.message;
        // A refusal leaves the bytes as they were, and the count below shows that no temporary
        // file stays beside them.
        EXPECT_EQ(readFile(file), c.text);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                                std::filesystem::directory_iterator()),
                  1);
    }
}

// Root could write into this folder, so the refusal must come from comparing owners. A file made
// here would belong to root inside another user's folder.
TEST(AddToXScreenSaver, NoNewListIsMadeInAnotherUsersFolder) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a folder away";
    test_support::TempDir dir{"yulemere-xss-"};
    ASSERT_EQ(::chown(dir.path().c_str(), 65534, 65534), 0);
    const launch::ListingOutcome outcome =
        launch::addToXScreenSaver(dir.path() / ".xscreensaver", "yulemere");
    EXPECT_TRUE(outcome.failed);
    EXPECT_NE(outcome.message.find("belongs to another user"), std::string::npos)
        << outcome.message;
    // Neither the list nor a temporary file may be left.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// The flag decides, not the look of the path: true cuts the folder off, false returns the path
// unchanged. A bare name works only where the search path leads to the program.
TEST(HackCommand, TheBareNameForAnInstalledCopyElseItsPath) {
    EXPECT_EQ(launch::hackCommand("/usr/games/yulemere", true), "yulemere");
    EXPECT_EQ(launch::hackCommand("/home/u/yulemere/yulemere", false), "/home/u/yulemere/yulemere");
}

}  // namespace
