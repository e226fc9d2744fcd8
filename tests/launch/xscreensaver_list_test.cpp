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

#include "support/temp_dir.h"

namespace {

// The line expected for a new entry. It ends in a written-out backslash and n but has no real line
// end, so each case adds what follows: a line end alone closes the list, while a backslash and a
// line end carry it on.
const std::string kEntry = "\t\t\t\t\"Yulemere\"  yulemere --root\t\t    \\n";

struct ListCase {
    std::string name;
    std::string before;
    std::optional<std::string> after;  // nothing: left as it is
};

// Lets GoogleTest print a failing case by its name instead of dumping the bytes of the struct.
std::ostream& operator<<(std::ostream& out, const ListCase& c) {
    return out << c.name;
}

class ProgramList : public testing::TestWithParam<ListCase> {};

// Both sides are optionals, so a case that expects nothing passes only when withProgramListed
// returns nothing; an unchanged copy of the text would fail.
TEST_P(ProgramList, TheEntryGoesAtTheEndOfTheList) {
    EXPECT_EQ(launch::withProgramListed(GetParam().before, "yulemere"), GetParam().after);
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
// The head ends in a continued line, so the first line end here is the empty line that closes the
// list. The new entry goes between head and tail and brings its own continuation, or the list
// would stop in a different place.
const std::string kDialogsTail =
    "\n"
    "\n"
    "pointerHysteresis:  10\n";

// An open list is first carried on, then extended: "programs: maze -root" gains a written-out \n,
// a backslash and a line end before the entry follows. The command counts as present when its last
// path component is exactly yulemere, so yulemere2 and xyulemere do not match, while
// /opt/y/yulemere does. A leading "- ", a visual or a quoted label before the command does not
// hide it.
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
                 std::nullopt}));

// Reads in binary so that line ends are compared byte for byte. A file that cannot be opened gives
// an empty string.
std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(AddToXScreenSaver, MadeWhenMissingAndWrittenThroughALinkKeepingItsMode) {
    test_support::TempDir dir{"yulemere-xss-"};
    const std::filesystem::path file = dir.path() / ".xscreensaver";
    launch::ListingOutcome outcome = launch::addToXScreenSaver(file, "yulemere");
    EXPECT_FALSE(outcome.failed) << outcome.message;
    EXPECT_EQ(readFile(file), *launch::withProgramListed("", "yulemere"));
    // A second run finds the entry in place; that counts as success, told apart only by the
    // message.
    outcome = launch::addToXScreenSaver(file, "yulemere");
    EXPECT_FALSE(outcome.failed);
    EXPECT_NE(outcome.message.find("already"), std::string::npos) << outcome.message;

    // The link's target gets a folder of its own, so the count at the end sees just the target and
    // whatever the write may have left beside it.
    const std::filesystem::path real = dir.path() / "kept" / "xscreensaver";
    std::filesystem::create_directories(real.parent_path());
    std::ofstream(real) << "mode: one\n";
    ::chmod(real.c_str(), 0600);
    // The file made by the first half must go first, because create_symlink fails when the name is
    // taken.
    std::filesystem::remove(file);
    std::filesystem::create_symlink(real, file);
    EXPECT_FALSE(launch::addToXScreenSaver(file, "/opt/y/yulemere").failed);
    EXPECT_TRUE(std::filesystem::is_symlink(file));
    EXPECT_EQ(readFile(real), *launch::withProgramListed("mode: one\n", "/opt/y/yulemere"));
    struct stat status {};
    ASSERT_EQ(::stat(real.c_str(), &status), 0);
    // The mask drops the file type bits that st_mode also carries and keeps the permission bits.
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    // Directory iteration skips the dot entries, so a count of 1 means the target alone.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(real.parent_path()),
                            std::filesystem::directory_iterator()),
              1)
        << "a temporary file was left";
}

TEST(AddToXScreenSaver, AFolderThatCannotBeWrittenChangesNothing) {
    // Permission bits do not stop root, so the write below would succeed and the test would fail
    // for no fault of the code.
    if (::geteuid() == 0) GTEST_SKIP() << "root may write to every folder";
    test_support::TempDir dir{"yulemere-xss-"};
    const std::filesystem::path file = dir.path() / ".xscreensaver";
    std::ofstream(file) << "mode: one\n";
    ::chmod(dir.path().c_str(), 0555);
    // At mode 0555 the folder accepts no new or renamed file, although the file in it keeps its
    // own mode. The folder's mode is put back straight after the call, before the checks, so that
    // its contents can be removed again.
    const launch::ListingOutcome outcome = launch::addToXScreenSaver(file, "yulemere");
    ::chmod(dir.path().c_str(), 0755);
    EXPECT_TRUE(outcome.failed);
    EXPECT_NE(outcome.message.find("nothing changed"), std::string::npos) << outcome.message;
    EXPECT_EQ(readFile(file), "mode: one\n");
}

TEST(HackCommand, TheBareNameForAnInstalledCopyElseItsPath) {
    EXPECT_EQ(launch::hackCommand("/usr/games/yulemere", true), "yulemere");
    EXPECT_EQ(launch::hackCommand("/home/u/yulemere/yulemere", false), "/home/u/yulemere/yulemere");
}

}  // namespace
