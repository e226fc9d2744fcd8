/*
 * Tests the settings file store directly on files with known bytes: the names it derives, how it
 * finds and converts a value, how it rewrites one line, and how it locks and cleans up beside the
 * file. PlainIni supplies the virtual functions the store needs and leaves the record out. The
 * IniFileTest fixture gives each of its tests a fresh directory and a store over it. A typical
 * test writes raw bytes, calls the store, then compares the returned flag, the bytes on disk and
 * the temporary files left beside them. Lookups read forward through a stream, so the batch tests
 * depend on the order of calls.
 */
#include "settings/ini_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "settings/file_lock.h"
#include "test_support.h"

namespace settings {
namespace {

using testing::dosText;
using testing::exists;
using testing::readFile;
using testing::TempDir;
using testing::temporaryFiles;
using testing::writeFile;

// The store on its own: opens whatever file stands at the settings path and
// creates none. A hook may run once the file is open.
class PlainIni : public IniFile {
  public:
    using IniFile::IniFile;
    // During a batch the stream is already open and must keep its place, so it is neither opened
    // again nor is the hook run.
    bool openForReading() override {
        if (batchOpen()) return true;
        const bool opened = openStream();
        if (opened && afterOpen) afterOpen();
        return opened;
    }
    // No record stands behind this store, so loading, saving, defaults and snapshots have nothing
    // to do.
    bool load() override { return true; }
    void save() override {}
    void setDefaults() override {}
    void takeSnapshot() override {}

    // Called after a successful open outside a batch, before openForReading returns. A test uses
    // it to change the directory while an update already has the file open.
    std::function<void()> afterOpen;
};

// The stem is the path without its .INI ending, in either case; another ending stays. If .LCK were
// cut as well, the lock file of /tmp/x.LCK would be the settings file itself; kept, it gives
// /tmp/x.LCK.LCK. The dot in a.b/settings belongs to the directory and cuts nothing.
TEST(IniFileNaming, ANamedFileHasItsLockAndTemporaryFilesBesideIt) {
    struct Case {
        std::string file;
        std::string directory;
        std::string stem;  // of the lock and temporary files
    };
    const std::vector<Case> cases{
        {"/home/u/.config/yulemere/yulmr.INI", "/home/u/.config/yulemere/",
         "/home/u/.config/yulemere/yulmr"},
        {"/tmp/try.ini", "/tmp/", "/tmp/try"},
        {"mine", "", "mine"},
        {"a.b/settings", "a.b/", "a.b/settings"},
        // Never the settings file itself.
        {"/tmp/x.LCK", "/tmp/", "/tmp/x.LCK"},
        {"/tmp/x.tmp", "/tmp/", "/tmp/x.tmp"},
    };
    for (const Case& c : cases) {
        PlainIni ini(SettingsFilePath{c.file});
        EXPECT_EQ(ini.settingsPath(), c.file);
        EXPECT_EQ(ini.settingsDirectory(), c.directory) << c.file;
        EXPECT_EQ(ini.temporaryPath(), c.stem + ".TMP") << c.file;
        EXPECT_EQ(ini.lockPath(), c.stem + ".LCK") << c.file;
    }
}

// Case is ignored and spaces before the "=" are dropped, but a leading space or a tab makes
// another name. Only the first "=" counts: in "pitch=zoom=1" the name is pitch. The piece may come
// with or without its line end.
TEST(IniFileKeyLine, MatchesTheTextBeforeTheFirstEquals) {
    struct Case {
        std::string piece;
        SettingsKey key;
        bool matches;
    };
    const std::vector<Case> cases{
        {"zoom=90\n", SettingsKey::zoom, true},
        {"ZOOM=90\n", SettingsKey::zoom, true},
        {"Zoom   =  90  \n", SettingsKey::zoom, true},
        {"zoom==\n", SettingsKey::zoom, true},
        {"zoom=", SettingsKey::zoom, true},
        {" zoom=90\n", SettingsKey::zoom, false},
        {"zoom\t=90\n", SettingsKey::zoom, false},
        {"zoom 90\n", SettingsKey::zoom, false},
        {"zoomx=90\n", SettingsKey::zoom, false},
        {"zoo=90\n", SettingsKey::zoom, false},
        {";zoom=90\n", SettingsKey::zoom, false},
        {"pitch=zoom=1\n", SettingsKey::zoom, false},
        {"[disturb_not]\n", SettingsKey::app, false},
        {"VIEWER_X=1\n", SettingsKey::viewer_x, true},
        {"viewer_x=1\n", SettingsKey::viewer_y, false},
    };
    for (const Case& c : cases) EXPECT_EQ(IniFile::matchKey(c.piece, c.key), c.matches) << c.piece;
}

// The lowest value shows the sign matters: -32768 must become 20, while compared as unsigned it
// would be 32768 and come out as 200.
TEST(IniFileClamp, BoundsCompareAsSignedNumbers) {
    struct Case {
        int16_t in, out;
    };
    for (const Case& c :
         std::vector<Case>{{19, 20}, {20, 20}, {200, 200}, {201, 200}, {-32768, 20}}) {
        int16_t zoom = c.in;
        IniFile::clampInt(zoom, 20, 200);
        EXPECT_EQ(zoom, c.out) << c.in;
    }
    // Values below 0 become 0 and those above 1 become 1, so 2 counts as set here, although
    // writeYesNo writes it as n.
    for (const Case& c : std::vector<Case>{{-5, 0}, {-1, 0}, {0, 0}, {1, 1}, {2, 1}, {32767, 1}}) {
        Flag flag = c.in;
        IniFile::clampFlag(flag);
        EXPECT_EQ(flag, c.out) << c.in;
    }
    // 70000 needs the full 32 bits: cut to 16 it would be 4464, which lies within 0 to 5000 and
    // would pass unclamped.
    int32_t pitch = 70000;
    IniFile::clampLong(pitch, 0, 5000);
    EXPECT_EQ(pitch, 5000);
    pitch = -10;
    IniFile::clampLong(pitch, 0, 5000);
    EXPECT_EQ(pitch, 0);
}

class IniFileTest : public ::testing::Test {
  protected:
    void writeSettings(const std::string& bytes) { writeFile(ini.settingsPath(), bytes); }
    std::string settingsBytes() { return readFile(ini.settingsPath()).value_or("<missing>"); }

    // Declared before ini, whose path is taken from it: members are initialised in order of
    // declaration.
    TempDir dir;
    PlainIni ini{dir.settingsFile()};
};

// Only spaces are trimmed, so tabs stay in the value. An empty value counts as found only when a
// line end follows it: "zoom=" at the very end of the file is a miss, "zoom=" before CR LF is a
// hit.
TEST_F(IniFileTest, FindValueTakesTheTrimmedTextAfterTheFirstEquals) {
    struct Case {
        std::string file;
        bool found;
        std::string value;
    };
    // Longer than one piece can hold: a piece ends after 49 characters, so "zoom=" takes 5 and
    // leaves 44 for the value.
    const std::string longValue(60, '7');
    const std::vector<Case> cases{
        {"zoom=90\r\n", true, "90"},
        {"zoom=90\n", true, "90"},
        {"ZOOM  =   90   \r\n", true, "90"},
        {"; comment\r\n[section]\r\nzoom=90\r\n", true, "90"},
        {"zoom=\r\n", true, ""},
        {"zoom=   \r\n", true, ""},
        {"zoom=a=b\r\n", true, "a=b"},
        {"zoom=\t9 0\t \r\n", true, "\t9 0\t"},
        {"zoom=90", true, "90"},
        {"zoom=", false, ""},
        {"zoom=   ", false, ""},
        {" zoom=90\r\n", false, ""},
        {"zoom=" + longValue + "\r\n", true, longValue.substr(0, 44)},
        // A piece cut after nothing but spaces has no line end either.
        {"zoom=" + std::string(44, ' ') + "zoom=5\r\n", false, ""},
        // A CR that ends no line is part of the value.
        {"zoom=9\r0\r\n", true, "9\r0"},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        writeSettings(c.file);
        std::string value = "unchanged";
        EXPECT_EQ(ini.findValue(SettingsKey::zoom, value), c.found) << c.file;
        if (c.found) {
            EXPECT_EQ(value, c.value) << c.file;
        }
        // Checked on a miss too, where value may still hold the text set above.
        EXPECT_LE(value.size(), IniFile::kValueLength);
    }
}

TEST_F(IniFileTest, PiecesOfLongLinesAreLinesOfTheirOwn) {
    // The second piece of a 60-character comment line starts with the key.
    std::string line(49, '-');
    line.front() = ';';
    // The 49 characters fill the first piece exactly, so the next one begins at "zoom=90" and is
    // matched as a key line, though it stands in the middle of a comment.
    writeSettings(line + "zoom=90\r\n");
    std::string value;
    ASSERT_TRUE(ini.findValue(SettingsKey::zoom, value));
    EXPECT_EQ(value, "90");
}

// Reading stops at the first character that is no digit, and text without a number gives 0 but
// still counts as read. Overflow wraps instead of stopping at the limit: 4294967306 is 2^32 + 10
// and reads as 10. The 16-bit result is the low half of the 32-bit one: 65736 is 65536 + 200 and
// gives 200.
TEST_F(IniFileTest, ReadersConvertAsTheRuntimeDoes) {
    struct Case {
        std::string value;
        int32_t asLong;
        int16_t asInt;
    };
    const std::vector<Case> cases{
        {"90", 90, 90},
        {"-10", -10, -10},
        {"+7", 7, 7},
        {"\t 42", 42, 42},
        {"12abc", 12, 12},
        {"abc", 0, 0},
        {"", 0, 0},
        {"- 5", 0, 0},
        {"65736", 65736, 200},
        {"70000", 70000, 4464},
        {"2147483648", -2147483647 - 1, 0},
        {"4294967306", 10, 10},
    };
    for (const Case& c : cases) {
        writeSettings("zoom=" + c.value + "\r\n");
        // Both start at 1, a result no case expects, so a reader that leaves its variable alone is
        // caught even where 0 is expected.
        int32_t asLong = 1;
        int16_t asInt = 1;
        EXPECT_TRUE(ini.readLong(SettingsKey::zoom, asLong));
        EXPECT_TRUE(ini.readInt(SettingsKey::zoom, asInt));
        EXPECT_EQ(asLong, c.asLong) << c.value;
        EXPECT_EQ(asInt, c.asInt) << c.value;
    }
}

// Y or y sets the flag, N, n or an empty value clears it, and anything else leaves it as it was.
// The reader returns true in all three cases, so its result tells only that the key was found.
// "\ty" changes nothing because its first character is the tab.
TEST_F(IniFileTest, ReadYesNoLooksAtTheFirstCharacter) {
    struct Case {
        std::string value;
        Flag before, after;
    };
    const std::vector<Case> cases{
        {"y", 0, 1}, {"Yes", 0, 1}, {"n", 1, 0}, {"No", 1, 0},  {"", 1, 0},
        {"1", 0, 0}, {"t", 1, 1},   {"x", 0, 0}, {"\ty", 1, 1},
    };
    for (const Case& c : cases) {
        writeSettings("blinking=" + c.value + "\r\n");
        Flag flag = c.before;
        EXPECT_TRUE(ini.readYesNo(SettingsKey::blinking, flag)) << c.value;
        EXPECT_EQ(flag, c.after) << c.value;
    }
}

TEST_F(IniFileTest, AMissingKeyLeavesEveryReaderUnchanged) {
    writeSettings("zoom=90\r\n");
    // None of the three starts at 0, so a reader that cleared its variable on a miss would show.
    int32_t asLong = 33;
    int16_t asInt = 44;
    Flag flag = 1;
    EXPECT_FALSE(ini.readLong(SettingsKey::pitch, asLong));
    EXPECT_FALSE(ini.readInt(SettingsKey::branches, asInt));
    EXPECT_FALSE(ini.readYesNo(SettingsKey::title, flag));
    EXPECT_EQ(asLong, 33);
    EXPECT_EQ(asInt, 44);
    EXPECT_EQ(flag, 1);
}

TEST_F(IniFileTest, OutsideABatchEveryLookupStartsAtTheTop) {
    writeSettings("viewer_x=1\r\nzoom=90\r\n");
    std::string value;
    EXPECT_TRUE(ini.findValue(SettingsKey::zoom, value));
    // This key stands above the one just found, so it is reached only if the search starts again
    // at the top.
    EXPECT_TRUE(ini.findValue(SettingsKey::viewer_x, value));
    EXPECT_EQ(value, "1");
}

// Within a batch each search goes on from where the last one stopped. Keys must therefore be asked
// for in the order of the file, and one miss uses up the rest of it.
TEST_F(IniFileTest, ABatchNeverRewinds) {
    writeSettings("viewer_x=1\r\nzoom=90\r\npitch=3\r\n");
    std::string value;
    ASSERT_TRUE(ini.beginBatch());
    EXPECT_TRUE(ini.findValue(SettingsKey::zoom, value));
    EXPECT_FALSE(ini.findValue(SettingsKey::viewer_x, value));  // stands above zoom
    // The failed search read to the end: nothing more is found in this batch.
    EXPECT_FALSE(ini.findValue(SettingsKey::pitch, value));
    // After the batch the next lookup opens the file afresh and finds the line that the batch had
    // already passed.
    ini.endBatch();
    EXPECT_TRUE(ini.findValue(SettingsKey::viewer_x, value));
}

TEST_F(IniFileTest, AnEmptyTrailingValueEndsTheSearchOfABatchThere) {
    writeSettings("viewer_x=1\r\nzoom=   ");
    std::string value;
    ASSERT_TRUE(ini.beginBatch());
    // The key line is there, but its value runs into the end of the file with no line end, so it
    // is a miss as it is outside a batch.
    EXPECT_FALSE(ini.findValue(SettingsKey::zoom, value));
    ini.endBatch();
}

TEST_F(IniFileTest, NoFileMeansNotFoundAndNoBatch) {
    std::string value = "kept";
    EXPECT_FALSE(ini.findValue(SettingsKey::zoom, value));
    EXPECT_EQ(value, "kept");
    EXPECT_FALSE(ini.beginBatch());
    // An update needs a file to read from: with none it fails, and leaves neither a settings file
    // nor a temporary one behind.
    EXPECT_FALSE(ini.updateKey(SettingsKey::zoom, "1"));
    EXPECT_FALSE(exists(ini.settingsPath()));
    EXPECT_TRUE(temporaryFiles(dir.path()).empty());
}

// The part up to the "=" is kept as written and the rest of the piece is replaced. Lines come back
// with CR LF whatever they ended in, but an untouched last line without an end, like "b=2", does
// not gain one.
TEST_F(IniFileTest, UpdateKeyRewritesTheFirstKeyLineOnly) {
    struct Case {
        std::string name;
        std::string file;
        SettingsKey key;
        std::string text;
        std::string expected;  // empty: the file stays byte for byte as it was
    };
    // The second piece of this comment begins within the run of "=", so its name is empty and the
    // "zoom=1" further on is not taken for the key. The whole line must come back joined, without
    // a line end at the cuts.
    const std::string longComment = "; " + std::string(70, '=') + " zoom=1 keep this\r\n";
    // Two lengths meet in these cases. A rewritten line holds 59 characters with its LF: "errors="
    // takes 7, which leaves 51 for the text. A piece read holds 49: of "zoom=" and fifty ones, 44
    // ones go with the key and are replaced, and the other 6 remain as a line of their own.
    const std::vector<Case> cases{
        {"plain", "a=1\r\nzoom=75\r\nb=2\r\n", SettingsKey::zoom, "90",
         "a=1\r\nzoom=90\r\nb=2\r\n"},
        {"first of two", "zoom=1\r\nzoom=2\r\n", SettingsKey::zoom, "3", "zoom=3\r\nzoom=2\r\n"},
        {"absent key", "; zoom\r\n zoom=1\r\nzoomy=2\r\n", SettingsKey::zoom, "3", ""},
        {"empty file", "", SettingsKey::zoom, "3", ""},
        {"long comment survives", longComment + "zoom=1\r\n", SettingsKey::zoom, "5",
         longComment + "zoom=5\r\n"},
        {"key part kept as written", "ZOOM  =  75  \r\n", SettingsKey::zoom, "90", "ZOOM  =90\r\n"},
        {"case-insensitive", "[disturb_not]\r\nRunning=y\r\n", SettingsKey::running, "n",
         "[disturb_not]\r\nRunning=n\r\n"},
        {"empty text", "errors=Out of memory\r\n", SettingsKey::errors, "", "errors=\r\n"},
        {"last line gains a line end", "a=1\r\nzoom=75", SettingsKey::zoom, "90",
         "a=1\r\nzoom=90\r\n"},
        {"LF lines come back as CR LF", "a=1\nzoom=75\nb=2", SettingsKey::zoom, "90",
         "a=1\r\nzoom=90\r\nb=2"},
        {"stray CR kept", "a=1\r\r\nzoom=75\r\n", SettingsKey::zoom, "9", "a=1\r\r\nzoom=9\r\n"},
        {"line cut to 59 characters", "errors=\r\n", SettingsKey::errors, std::string(80, 'x'),
         "errors=" + std::string(51, 'x') + "\r\n"},
        {"text kept to its first line", "errors=\r\n", SettingsKey::errors, "one\ntwo=2",
         "errors=one\r\n"},
        // kept: the rest of a key line longer than a piece stays as a line.
        {"long key line", "zoom=" + std::string(50, '1') + "\r\n", SettingsKey::zoom, "7",
         "zoom=7\r\n" + std::string(6, '1') + "\r\n"},
    };
    for (const Case& c : cases) {
        writeSettings(c.file);
        const bool replaced = ini.updateKey(c.key, c.text);
        // An empty expected text means two things at once: updateKey returns false and the bytes
        // stay the same.
        EXPECT_EQ(replaced, !c.expected.empty()) << c.name;
        EXPECT_EQ(settingsBytes(), c.expected.empty() ? c.file : c.expected) << c.name;
        EXPECT_TRUE(temporaryFiles(dir.path()).empty()) << c.name;
    }
}

TEST_F(IniFileTest, WritersFormatTheirValues) {
    // The keys must already stand in the file, since the writers replace a line and add none.
    writeSettings("viewer_x=0\r\nzoom=0\r\ntitle=0\r\nmono_color=0\r\nerrors=\r\n");
    ini.writeLong(SettingsKey::viewer_x, -2147483647 - 1);
    ini.writeInt(SettingsKey::zoom, -32768);
    ini.writeYesNo(SettingsKey::title, 1);
    // Only 1 is written as y in this test; 2 gives n.
    ini.writeYesNo(SettingsKey::mono_color, 2);
    ini.recordError("Could not start BGI graphics mode.");
    EXPECT_EQ(settingsBytes(),
              "viewer_x=-2147483648\r\nzoom=-32768\r\ntitle=y\r\nmono_color=n\r\n"
              "errors=Could not start BGI graphics mode.\r\n");
}

TEST_F(IniFileTest, AnUpdateInsideABatchReadsTheWholeFile) {
    writeSettings("viewer_x=1\r\nzoom=90\r\n");
    std::string value;
    ASSERT_TRUE(ini.beginBatch());
    ASSERT_TRUE(ini.findValue(SettingsKey::zoom, value));
    // viewer_x stands above the point the batch has reached. An update that went on from there
    // would miss the key, so it must start at the top, and that ends the batch.
    EXPECT_TRUE(ini.updateKey(SettingsKey::viewer_x, "2"));
    EXPECT_EQ(settingsBytes(), "viewer_x=2\r\nzoom=90\r\n");
    EXPECT_TRUE(ini.findValue(SettingsKey::viewer_x, value));  // the batch is over
    EXPECT_EQ(value, "2");
}

// A pid that no process has: a child that has ended and been reaped.
pid_t endedPid() {
    const pid_t pid = fork();
    // _exit skips the exit handlers and the flushing of buffers copied from the parent, which
    // would otherwise run a second time in the child.
    if (pid == 0) _exit(0);
    // Until it is waited for, an ended child still occupies its pid and would look like an
    // existing process.
    waitpid(pid, nullptr, 0);
    return pid;
}

TEST_F(IniFileTest, EachRewriteWritesATemporaryFileOfItsOwn) {
    // What stands at the bare stem, where earlier versions wrote, is no
    // obstacle and is left alone: a link to another file, then a directory.
    const std::string victim = dir.file("victim");
    writeFile(victim, "precious\n");
    // A store that opened the bare name for writing would follow this link and overwrite the
    // victim.
    ASSERT_EQ(symlink(victim.c_str(), ini.temporaryPath().c_str()), 0);
    writeSettings("zoom=75\r\n");
    EXPECT_TRUE(ini.updateKey(SettingsKey::zoom, "90"));
    EXPECT_EQ(readFile(victim), "precious\n");
    EXPECT_EQ(settingsBytes(), "zoom=90\r\n");
    // Removes the link, not the file it points to.
    std::filesystem::remove(ini.temporaryPath());
    // With something inside, the directory can be neither unlinked nor replaced by a renamed file,
    // so an update that needed this name would fail.
    std::filesystem::create_directories(dir.path() / "yulmr.TMP" / "inside");
    EXPECT_TRUE(ini.updateKey(SettingsKey::zoom, "91"));
    EXPECT_EQ(settingsBytes(), "zoom=91\r\n");
    EXPECT_EQ(temporaryFiles(dir.path()), std::vector<std::string>{"yulmr.TMP"});
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "yulmr.TMP" / "inside"));
}

// A name is cleaned up only if it is the stem, a dot, the pid of a process that no longer exists,
// a dot and six letters or digits. The update itself does the cleaning, so one is run after the
// files are planted.
TEST_F(IniFileTest, OnlyTemporaryFilesOfEndedRunsAreCleanedUp) {
    const std::string ended = std::to_string(endedPid());
    // The parent process serves as the other run: it is alive and is not this process.
    const std::string alive = std::to_string(getppid());
    const std::vector<std::string> removed{"yulmr.TMP." + ended + ".aB3xY9"};
    const std::vector<std::string> kept{
        "yulmr.TMP." + alive + ".aB3xY9",   // a run that may be writing it now
        "yulmr.TMP." + ended + ".aB3xY",    // not the pattern: five characters
        "yulmr.TMP." + ended + ".aB3-Y9",   // nor this
        "yulmr.TMP.x" + ended + ".aB3xY9",  // nor this
        "yulmr.TMP.notes",
        "yulmr.TMP",
        "other.TMP." + ended + ".aB3xY9",
    };
    for (const std::string& name : removed) writeFile(dir.file(name), "left by a killed run");
    for (const std::string& name : kept) writeFile(dir.file(name), "not ours to remove");
    // Of the pattern, but not a regular file.
    const std::string link = "yulmr.TMP." + ended + ".link00";
    ASSERT_EQ(symlink(dir.file("settings").c_str(), dir.file(link).c_str()), 0);
    writeSettings("zoom=75\r\n");
    EXPECT_TRUE(ini.updateKey(SettingsKey::zoom, "90"));
    for (const std::string& name : removed) EXPECT_FALSE(exists(dir.file(name))) << name;
    // Comparing the content also catches a file that was kept but emptied.
    for (const std::string& name : kept) EXPECT_EQ(readFile(dir.file(name)), "not ours to remove");
    EXPECT_TRUE(exists(dir.file(link)));
}

TEST_F(IniFileTest, RewritesHoldTheLockBesideTheFile) {
    EXPECT_EQ(ini.lockPath(), dir.file("yulmr.LCK"));
    writeSettings("zoom=75\r\n");
    // Another run holds the lock for a while; the rewrite waits for it.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    if (holder == 0) {
        // The child opens the lock file itself, after the fork: a flock lock belongs to the open
        // file, and a descriptor inherited from the parent would share it.
        FileLock lock(ini.lockPath());
        if (!lock.acquire()) _exit(1);
        // Sent only once the lock is held, so the parent cannot start its update too early.
        if (write(ready[1], "x", 1) != 1) _exit(1);
        usleep(200 * 1000);
        writeFile(dir.file("yulmr.INI"), "zoom=1\r\n");  // its own rewrite
        // The lock is still held here; the system lets it go when it closes the child's
        // descriptors, after the write above is complete.
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    // Must block until the child ends. Without the wait, the child's later write would leave
    // zoom=1 as the final content.
    EXPECT_TRUE(ini.updateKey(SettingsKey::zoom, "90"));
    int status = 0;
    waitpid(holder, &status, 0);
    EXPECT_EQ(status, 0);
    // Read after the other run let go: its update is not undone.
    EXPECT_EQ(settingsBytes(), "zoom=90\r\n");
    close(ready[0]);
    close(ready[1]);
}

// A lock file deleted or replaced under its holder no longer keeps another
// run away; the holder sees it, and takes the lock again on the new file.
TEST_F(IniFileTest, ALockWhoseFileIsDeletedOrReplacedIsTakenAgain) {
    const std::string path = ini.lockPath();
    const std::vector<std::pair<std::string, std::function<void()>>> cases = {
        {"deleted", [&] { std::filesystem::remove(path); }},
        {"replaced",
         [&] {
             // The rename swaps the file in one step, so the path never stops naming a lock file,
             // unlike in the deleted case.
             writeFile(dir.file("other.LCK"), "");
             std::filesystem::rename(dir.file("other.LCK"), path);
         }},
    };
    for (const auto& [name, change] : cases) {
        SCOPED_TRACE(name);
        FileLock holder(path);
        ASSERT_TRUE(holder.acquire());
        EXPECT_TRUE(holder.heldAtPath());
        change();
        EXPECT_FALSE(holder.heldAtPath());
        {
            // Taken while holder still has its lock on the old file: the lock goes with the file,
            // not the name, so the two do not meet.
            FileLock another(path);
            ASSERT_TRUE(another.acquire()) << "the old lock still kept the new file";
            // Let go before holder.retake(), which would otherwise find the new file locked by
            // this one.
            another.release();
        }
        EXPECT_TRUE(holder.retake());
        EXPECT_TRUE(holder.heldAtPath());
        // A second open of the file competes with holder even within one process, so a lock
        // attempt that does not wait fails exactly when holder has the new file locked.
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        EXPECT_NE(flock(fd, LOCK_EX | LOCK_NB), 0) << "the new file is not locked";
        close(fd);
        holder.release();
    }
}

// The rewrite renames a new file into place, so the old mode survives only if it is carried over.
TEST_F(IniFileTest, AnUpdateKeepsTheFilesPermissions) {
    writeSettings("zoom=75\r\n");
    ASSERT_EQ(chmod(ini.settingsPath().c_str(), 0640), 0);
    EXPECT_TRUE(ini.updateKey(SettingsKey::zoom, "90"));
    struct stat status {};
    ASSERT_EQ(stat(ini.settingsPath().c_str(), &status), 0);
    // The mask keeps the permission bits and drops the file type that st_mode also holds.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

TEST_F(IniFileTest, AFailedRenameLeavesTheOldFileWhole) {
    const std::string original = "; mine\r\nzoom=75\r\nrest=1\r\n";
    writeSettings(original);
    // The open file keeps its content under a second name while a non-empty
    // directory takes the settings file's name, so the rename must fail.
    const std::string kept = dir.file("kept.INI");
    // A hard link is another name for the same file, so the old content can still be read after
    // the settings name is taken away.
    ASSERT_EQ(link(ini.settingsPath().c_str(), kept.c_str()), 0);
    ini.afterOpen = [&] {
        ini.afterOpen = nullptr;
        std::filesystem::remove(ini.settingsPath());
        std::filesystem::create_directories(dir.path() / "yulmr.INI" / "inside");
    };
    EXPECT_FALSE(ini.updateKey(SettingsKey::zoom, "90"));
    // The second name would also show a write made in place into the file the update had open.
    EXPECT_EQ(readFile(kept), original);
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "yulmr.INI" / "inside"));
    EXPECT_TRUE(temporaryFiles(dir.path()).empty());
}

TEST_F(IniFileTest, AFileFarLargerThanAnySettingsFileIsReadOnlyToItsBound) {
    std::string filler(1024, '.');  // a comment line of 1 KiB
    filler.front() = ';';
    // Overwrites the last two characters, so the line is still 1024 long with its line end.
    filler.replace(1022, 2, "\r\n");
    std::string big = "zoom=75\r\n";
    while (big.size() < IniFile::kMaxFileSize) big += filler;
    // The loop has already reached the bound, so this key lies wholly past what is read.
    big += "pitch=5\r\n";
    writeSettings(big);
    std::string value;
    EXPECT_TRUE(ini.findValue(SettingsKey::zoom, value));
    EXPECT_FALSE(ini.findValue(SettingsKey::pitch, value));  // beyond the bound
    // A rewrite would cut the file at the bound: it is refused.
    EXPECT_FALSE(ini.updateKey(SettingsKey::zoom, "90"));
    EXPECT_EQ(settingsBytes(), big);
    EXPECT_TRUE(temporaryFiles(dir.path()).empty());
    // Exactly at the bound the file is whole.
    big.resize(IniFile::kMaxFileSize - 2);
    // Cut two short of the bound and given a line end, the content is exactly as long as the
    // bound; the pitch line is gone.
    big += "\r\n";
    writeSettings(big);
    EXPECT_TRUE(ini.updateKey(SettingsKey::zoom, "90"));
    EXPECT_EQ(settingsBytes().substr(0, 9), "zoom=90\r\n");
    // 75 and 90 are equally long, so an equal size shows that the rewrite lost nothing at the end.
    EXPECT_EQ(settingsBytes().size(), big.size());
}

TEST(IniFileUnwritable, ADirectoryThatCannotBeReachedChangesNothing) {
    TempDir dir;
    writeFile(dir.file("plain"), "not a directory");
    // Two ways for the path to lead nowhere: a parent directory that does not exist, and a plain
    // file where the directory should be.
    for (const std::string& file : {dir.file("missing/yulmr.INI"), dir.file("plain/yulmr.INI")}) {
        PlainIni ini(SettingsFilePath{file});
        std::string value;
        EXPECT_FALSE(ini.beginBatch());
        EXPECT_FALSE(ini.findValue(SettingsKey::zoom, value));
        EXPECT_FALSE(ini.updateKey(SettingsKey::zoom, "90"));
    }
    EXPECT_EQ(readFile(dir.file("plain")), "not a directory");
}

TEST(IniFileUnwritable, AReadOnlyDirectoryKeepsTheFileAsItWas) {
    // Permission bits do not stop root, so as root the update would succeed. The test is run again
    // as another user instead, and passes if that run ends with 0.
    if (geteuid() == 0) {
        EXPECT_EQ(testing::rerunAsUnprivilegedUser(), 0);
        return;
    }
    TempDir dir;
    PlainIni ini(dir.settingsFile());
    writeFile(ini.settingsPath(), "zoom=75\r\n");
    // This mode forbids creating or renaming names in the directory but not writing to the file
    // itself, so an update that fell back to writing in place would be caught below.
    ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
    std::string value;
    EXPECT_TRUE(ini.findValue(SettingsKey::zoom, value));
    EXPECT_FALSE(ini.updateKey(SettingsKey::zoom, "90"));
    EXPECT_EQ(readFile(ini.settingsPath()), "zoom=75\r\n");
}

}  // namespace
}  // namespace settings
