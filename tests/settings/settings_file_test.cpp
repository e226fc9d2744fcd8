/*
 * Runs SettingsFile against real files in a temporary directory and compares whole file bytes as
 * well as the two Settings records it is given. load fills live and snapshot from the file, a test
 * changes live, and save brings the file up to date; writeYesNo and recordError change one key
 * without either record. Expected bytes come from defaultFile or fullFile with single lines
 * swapped, so an unexpected change elsewhere in the file fails too. The later fixture plays these
 * calls in the order of a program run, and the last tests use paths where no file can be made.
 */
#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "expected_default_file.h"
#include "korvex/viewer.h"
#include "test_support.h"

namespace settings {
namespace {

using testing::defaultFile;
using testing::dosText;
using testing::exists;
using testing::readFile;
using testing::TempDir;
using testing::temporaryFiles;
using testing::withLine;
using testing::writeFile;

TEST(SettingsFileDefault, ContentIsTheCommentedDefaultFile) {
    EXPECT_EQ(SettingsFile::defaultContent(), defaultFile);
}

// Each test gets a fresh directory with no settings file in it, so a test that needs particular
// content calls writeSettings before load.
class SettingsFileTest : public ::testing::Test {
  protected:
    // An absent file reads as "<missing>", so a comparison fails with a readable message instead
    // of reading an empty optional.
    std::string settingsBytes() { return readFile(file.settingsPath()).value_or("<missing>"); }
    void writeSettings(const std::string& bytes) { writeFile(file.settingsPath(), bytes); }

    TempDir dir;
    Settings live;
    Settings snapshot;
    // Stays the last member: members are initialised in declaration order, and this one needs the
    // directory and both records to exist already.
    SettingsFile file{dir.settingsFile(), live, snapshot};
};

TEST_F(SettingsFileTest, TheFirstWriteCreatesTheDefaultFile) {
    // With no file present, writing one key yields the whole default file with just that line
    // different, not a file holding only running=y.
    file.writeYesNo(SettingsKey::running, 1);
    EXPECT_EQ(settingsBytes(), dosText(withLine(defaultFile, "running=n", "running=y")));
    EXPECT_TRUE(temporaryFiles(dir.path()).empty());
}

TEST_F(SettingsFileTest, LoadingWithoutAFileCreatesItAndKeepsTheDefaults) {
    // 111 is not the default zoom of 75, so the final comparison proves that load resets live
    // rather than leaving it alone.
    live.zoom = 111;
    EXPECT_TRUE(file.load());
    EXPECT_EQ(settingsBytes(), dosText(defaultFile));
    EXPECT_EQ(live, Settings{});
}

// A file that sets every loaded key to a value other than its default.
const std::vector<std::pair<std::string, std::string>> fullKeys{
    {"viewer_x", "100"},  {"viewer_y", "200"},    {"viewer_z", "300"},     {"zoom", "90"},
    {"pitch", "1500"},    {"max_flakes", "1000"}, {"snow_speed", "200"},   {"branches", "30"},
    {"frame_rate", "30"}, {"frame_delay", "4"},   {"updown_enabled", "n"}, {"mono_color", "y"},
    {"blinking", "n"},    {"auto_orbit", "n"},    {"auto_color", "n"},     {"title", "n"},
};

// The record that fullKeys describes, with y as 1 and n as 0. The two must be changed together. As
// no value here equals its default, a key that load skips shows up as a difference.
Settings fullSettings() {
    Settings s;
    s.viewer_x = 100;
    s.viewer_y = 200;
    s.viewer_z = 300;
    s.zoom = 90;
    s.pitch = 1500;
    s.max_flakes = 1000;
    s.snow_speed = 200;
    s.branches = 30;
    s.frame_rate = 30;
    s.frame_delay = 4;
    s.updown_enabled = 0;
    s.mono_color = 1;
    s.blinking = 0;
    s.auto_orbit = 0;
    s.auto_color = 0;
    s.title = 0;
    return s;
}

// The full file with some lines given other text ("" drops a line), each line
// made by line(key, value) and ended by eol.
std::string fullFile(
    const std::map<std::string, std::string>& changes = {}, const std::string& eol = "\r\n",
    std::function<std::string(const std::string&, const std::string&)> line =
        [](const std::string& key, const std::string& value) { return key + "=" + value; }) {
    // This first line ends in CRLF whatever eol is, so the LF case reads a file with mixed line
    // ends.
    std::string text = "; settings\r\n";
    // Walks fullKeys, so lines keep the order of that list and a change takes the slot of its key.
    // The replacement goes in as given, without passing through line: {"zoom", "pitch=1500"} puts
    // a pitch line where zoom stood. A change under a key that is not in fullKeys has no effect.
    for (const auto& [key, value] : fullKeys) {
        const auto change = changes.find(key);
        if (change == changes.end())
            text += line(key, value) + eol;
        else if (!change->second.empty())
            text += change->second + eol;
    }
    return text;
}

Settings fullWith(const std::function<void(Settings&)>& change) {
    Settings s = fullSettings();
    change(s);
    return s;
}

// What a missing key does: it and every key asked for after it keep their
// defaults, since the search for it read to the end of the file.
Settings defaultsFrom(int firstMissingField) {
    // The index counts in fullKeys order: 0 is viewer_x, 3 zoom, 4 pitch, 5 max_flakes and 15
    // title. So defaultsFrom(6) keeps everything up to max_flakes=1000 and puts snow_speed through
    // title back to their defaults.
    Settings s = fullSettings();
    const Settings d;
    // The fields are split by width, since a pointer array holds one type. zoom is 16 bits wide
    // but sits between 32-bit fields, so it and pitch are handled singly.
    int32_t* longs[] = {&s.viewer_x, &s.viewer_y, &s.viewer_z};
    const int32_t longDefaults[] = {d.viewer_x, d.viewer_y, d.viewer_z};
    for (int i = firstMissingField; i < 3; ++i) *longs[i] = longDefaults[i];
    if (firstMissingField <= 3) s.zoom = d.zoom;
    if (firstMissingField <= 4) s.pitch = d.pitch;
    int16_t* rest[] = {&s.max_flakes,  &s.snow_speed,     &s.branches,   &s.frame_rate,
                       &s.frame_delay, &s.updown_enabled, &s.mono_color, &s.blinking,
                       &s.auto_orbit,  &s.auto_color,     &s.title};
    const int16_t restDefaults[] = {d.max_flakes,  d.snow_speed,     d.branches,   d.frame_rate,
                                    d.frame_delay, d.updown_enabled, d.mono_color, d.blinking,
                                    d.auto_orbit,  d.auto_color,     d.title};
    // rest[0] is field 5, hence the offset. Without the max, a start of 0 would index rest[-5].
    for (int i = std::max(firstMissingField, 5); i < 16; ++i) *rest[i - 5] = restDefaults[i - 5];
    return s;
}

// file holds the exact bytes put on disk, so each case chooses its own line ends; expected is
// compared with live, after bounding.
struct LoadCase {
    std::string name;
    std::string file;
    Settings expected;
};

TEST_F(SettingsFileTest, LoadFollowsTheReadingRules) {
    const std::string full = fullFile();
    // Several cases turn on the search only moving forward. In the lone zoom line, looking for
    // viewer_x uses up the file, so zoom=90 is never seen. A title above viewer_x is passed by and
    // then not found when asked for last. With pitch and zoom swapped, the search for zoom runs
    // past pitch=1500 and finds zoom=90, and pitch is then looked for below it in vain.
    const std::vector<LoadCase> cases{
        {"default file", dosText(defaultFile), Settings{}},
        {"every key set", full, fullSettings()},
        {"LF line ends", fullFile({}, "\n"), fullSettings()},
        {"last line without a line end", full.substr(0, full.size() - 2), fullSettings()},
        {"keys in capitals",
         fullFile({}, "\r\n",
                  [](const std::string& key, const std::string& value) {
                      std::string upper = key;
                      for (char& c : upper) c = char(std::toupper(c));
                      return upper + "=" + value;
                  }),
         fullSettings()},
        {"spaces around the equals sign and after values",
         fullFile({}, "\r\n",
                  [](const std::string& key, const std::string& value) {
                      return key + "   =  " + value + "    ";
                  }),
         fullSettings()},
        {"a leading space hides a key", fullFile({{"snow_speed", " snow_speed=200"}}),
         defaultsFrom(6)},
        {"a missing key", fullFile({{"branches", ""}}), defaultsFrom(7)},
        {"a missing first key", fullFile({{"viewer_x", ""}}), defaultsFrom(0)},
        {"a lone zoom line", "zoom=90\r\n", Settings{}},
        {"a key above the first one asked for", "title=n\r\n" + fullFile({{"title", ""}}),
         fullWith([](Settings& s) { s.title = 1; })},
        {"keys out of order", fullFile({{"zoom", "pitch=1500"}, {"pitch", "zoom=90"}}),
         defaultsFrom(4)},
        {"an empty value", fullFile({{"zoom", "zoom="}, {"mono_color", "mono_color="}}),
         fullWith([](Settings& s) {
             // An empty number does not count as missing: zoom ends at 20, not at its default of
             // 75, and the keys after it are still read.
             s.zoom = 20;
             s.mono_color = 0;
         })},
        {"an empty last value without a line end",
         fullFile() + "title=", fullWith([](Settings&) {})},
        {"title empty at the end",
         fullFile({{"title", ""}}) + "title=  ", fullWith([](Settings& s) { s.title = 1; })},
        {"flag letters",
         fullFile({{"updown_enabled", "updown_enabled=Yes"},
                   {"mono_color", "mono_color=N"},
                   {"blinking", "blinking=t"},
                   {"auto_orbit", "auto_orbit=yes"},
                   {"auto_color", "auto_color=0"},
                   {"title", "title=Y"}}),
         fullWith([](Settings& s) {
             // Upper and lower case both count, and so do whole words such as Yes. fullSettings
             // has these flags at the opposite value, so each line here shows that the file's text
             // was acted on.
             s.updown_enabled = 1;
             s.mono_color = 0;
             s.blinking = 1;  // not a y/n letter: the default stays
             s.auto_orbit = 1;
             s.auto_color = 1;  // likewise
             s.title = 1;
         })},
        {"values above 65535",
         fullFile({{"max_flakes", "max_flakes=65736"},
                   {"snow_speed", "snow_speed=65636"},
                   {"frame_rate", "frame_rate=65541"},
                   {"pitch", "pitch=70000"}}),
         fullWith([](Settings& s) {
             // The 16-bit fields keep only the low 16 bits, and that happens before bounding:
             // 65736 - 65536 = 200, 65636 - 65536 = 100 and 65541 - 65536 = 5. Bounding first
             // would give max_flakes 2000 and frame_rate 60.
             s.max_flakes = 200;
             s.snow_speed = 100;
             s.frame_rate = 5;
             // pitch has 32 bits and does not wrap, which would give 4464; 70000 is cut to the
             // upper limit of 5000.
             s.pitch = 5000;
         })},
        {"values out of bounds",
         fullFile({{"zoom", "zoom=500"},
                   {"pitch", "pitch=-10"},
                   {"max_flakes", "max_flakes=0"},
                   {"snow_speed", "snow_speed=fast"},
                   {"branches", "branches=99"},
                   {"frame_rate", "frame_rate=61"},
                   {"frame_delay", "frame_delay=-1"}}),
         fullWith([](Settings& s) {
             // Numbers outside a range move to its nearest end and not to the default: 500 becomes
             // 200, where the default zoom is 75.
             s.zoom = 200;
             s.pitch = 0;
             s.max_flakes = 200;
             // Text that is no number ends at 50, not at the default of 120.
             s.snow_speed = 50;
             s.branches = 50;
             s.frame_rate = 60;
             s.frame_delay = 0;
         })},
        {"the viewer position is not bounded",
         fullFile({{"viewer_x", "viewer_x=-99999999"}, {"viewer_y", "viewer_y=2147483647"}}),
         fullWith([](Settings& s) {
             s.viewer_x = -99999999;
             // The largest int32_t, so any upper limit below the type's own would show.
             s.viewer_y = 2147483647;
         })},
        {"sections carry no meaning", "[any]\r\n" + fullFile({{"zoom", "[x]\r\nzoom=90"}}),
         fullSettings()},
        {"an empty file", "", Settings{}},
    };
    for (const LoadCase& c : cases) {
        writeSettings(c.file);
        // Both records start afresh, so values from the previous case cannot make this one pass.
        live = Settings{};
        snapshot = Settings{};
        EXPECT_TRUE(file.load());
        EXPECT_EQ(live, c.expected) << c.name;
        // An empty file holds nothing to keep: it is replaced by the default
        // file, as a missing one is.
        EXPECT_EQ(settingsBytes(), c.file.empty() ? dosText(defaultFile) : c.file)
            << c.name << ": load changed the file";
    }
}

TEST_F(SettingsFileTest, TheSnapshotHoldsTheValuesBeforeBounding) {
    writeSettings(withLine(dosText(defaultFile), "zoom=75", "zoom=500"));
    file.load();
    EXPECT_EQ(live.zoom, 200);
    // The gap between 500 in the snapshot and 200 in live makes the bounded value count as a
    // change, so a save writes it back even when the run itself alters nothing.
    EXPECT_EQ(snapshot.zoom, 500);
    // Evens out the one expected difference, so the comparison covers all the other fields.
    snapshot.zoom = 200;
    EXPECT_EQ(live, snapshot);
}

TEST_F(SettingsFileTest, SaveWritesOnlyTheChangedValues) {
    // Surrounds the keys with a section, an unknown key, a blank line and an indented note, all of
    // which must come through both saves byte for byte.
    const std::string mine =
        "; my own layout\r\n[mine]\r\nunknown=1\r\n" + fullFile() + "\r\n  ; trailing note\r\n";
    writeSettings(mine);
    file.load();
    file.save();
    EXPECT_EQ(settingsBytes(), mine) << "nothing changed, nothing written";

    live.zoom = 150;
    live.title = 1;
    live.pitch = 0;
    file.save();
    EXPECT_EQ(settingsBytes(),
              withLine(withLine(withLine(mine, "zoom=90", "zoom=150"), "title=n", "title=y"),
                       "pitch=1500", "pitch=0"));
    EXPECT_TRUE(temporaryFiles(dir.path()).empty());
}

TEST_F(SettingsFileTest, WhatSaveWritesLoadsBackFieldForField) {
    writeSettings(fullFile());
    file.load();
    // The snapshot still holds the full values, so this makes save rewrite all sixteen lines.
    live = Settings{};  // every field now differs from the loaded one
    file.save();
    Settings reloaded, reloadedSnapshot;
    SettingsFile again{dir.settingsFile(), reloaded, reloadedSnapshot};
    // Starts the second record away from the defaults, so fields that load failed to touch would
    // be noticed.
    reloaded = fullSettings();
    again.load();
    EXPECT_EQ(reloaded, Settings{});
}

TEST_F(SettingsFileTest, SaveTakesTheViewersPosition) {
    file.load();
    korvex::Viewer viewer;
    // Fractions are cut toward zero: 1234.9 becomes 1234 and -50.5 becomes -50, where rounding
    // down would give -51. The third coordinate equals the default viewer_z, so its line stays as
    // it is.
    viewer.setPosition(1234.9, -50.5, 5400.0);
    file.setViewer(&viewer);
    file.save();
    EXPECT_EQ(live.viewer_x, 1234);
    EXPECT_EQ(live.viewer_y, -50);
    EXPECT_EQ(settingsBytes(),
              dosText(withLine(withLine(defaultFile, "viewer_x=5400", "viewer_x=1234"),
                               "viewer_y=3600", "viewer_y=-50")));
}

// One run as the program makes it: running marked, load, the run's changes,
// save, running cleared.
class SettingsRun : public SettingsFileTest {
  protected:
    // Clearing the records stands for a new process, so values from an earlier run can return only
    // through the file. The mark is written before load, so on a first run it is this write that
    // creates the file load then reads. The callback gets live after loading and bounding, and its
    // changes are in place when save runs.
    void run(const std::function<void(Settings&)>& during = [](Settings&) {}) {
        live = Settings{};
        snapshot = Settings{};
        file.writeYesNo(SettingsKey::running, 1);
        file.load();
        during(live);
        file.save();
        file.writeYesNo(SettingsKey::running, 0);
    }
};

TEST_F(SettingsRun, AFirstRunLeavesTheDefaultFileWithItsChanges) {
    run([](Settings& s) {
        s.viewer_z = 4000;
        s.frame_rate = 30;  // as a switch sets it
    });
    EXPECT_EQ(settingsBytes(),
              dosText(withLine(withLine(defaultFile, "viewer_z=5400", "viewer_z=4000"),
                               "frame_rate=20", "frame_rate=30")));
    // A second run without changes: 4000 and 30 must now come from the file.
    run();
    EXPECT_EQ(live.viewer_z, 4000);
    EXPECT_EQ(live.frame_rate, 30) << "a switch given once stays in the file";
}

TEST_F(SettingsRun, BoundedValuesAreWrittenBackAfterOneRun) {
    struct Case {
        std::string defaultLine, edited, afterRun;
    };
    const std::vector<Case> cases{
        {"zoom=75", "zoom=500", "zoom=200"},
        {"pitch=2000", "pitch=-10", "pitch=0"},
        {"snow_speed=120", "snow_speed=slow", "snow_speed=50"},
        {"frame_rate=20", "frame_rate=0", "frame_rate=5"},
    };
    for (const Case& c : cases) {
        writeSettings(dosText(withLine(defaultFile, c.defaultLine, c.edited)));
        // Nothing is changed during the run, so the corrected line comes from load's bounding
        // followed by save.
        run();
        EXPECT_EQ(settingsBytes(), dosText(withLine(defaultFile, c.defaultLine, c.afterRun)))
            << c.edited;
    }
}

TEST_F(SettingsRun, ALoneZoomLineStaysAlone) {
    writeSettings("zoom=90\r\n");
    run([](Settings& s) {
        // The search for viewer_x has already read past the zoom line, so zoom keeps its default
        // of 75. As live and snapshot agree on that, save leaves zoom=90 alone.
        EXPECT_EQ(s.zoom, 75);
        s.viewer_x = 1;
        s.branches = 30;
    });
    // Keys without a line are not added: neither the changed viewer_x and branches nor the running
    // mark appear.
    EXPECT_EQ(settingsBytes(), "zoom=90\r\n");
    EXPECT_TRUE(temporaryFiles(dir.path()).empty());
}

TEST_F(SettingsRun, ARunningMarkLeftByAKilledRunChangesNothing) {
    writeSettings(dosText(withLine(defaultFile, "running=n", "running=y")));
    // Marking a file that is already marked leaves its bytes as they were.
    file.writeYesNo(SettingsKey::running, 1);
    EXPECT_EQ(settingsBytes(), dosText(withLine(defaultFile, "running=n", "running=y")));
    run();
    EXPECT_EQ(settingsBytes(), dosText(defaultFile));
    EXPECT_EQ(live, Settings{});
}

TEST_F(SettingsRun, AnErrorIsKeptUntilTheNextOne) {
    run();
    file.recordError("Out of memory");
    // A whole further run, with its load, save and two running writes, leaves the recorded text in
    // place.
    run();
    EXPECT_EQ(settingsBytes(),
              dosText(withLine(defaultFile, "errors=\n", "errors=Out of memory\n")));
}

TEST_F(SettingsRun, ADeletedFileSavesNothingAndComesBackAsDefaults) {
    file.writeYesNo(SettingsKey::running, 1);
    file.load();
    std::filesystem::remove(file.settingsPath());
    live.zoom = 150;
    // Unlike writeYesNo, save does not create a missing file. The zoom of 150 is therefore lost,
    // and the write of running below brings back plain defaults.
    file.save();
    EXPECT_FALSE(exists(file.settingsPath()));
    file.writeYesNo(SettingsKey::running, 0);
    EXPECT_EQ(settingsBytes(), dosText(defaultFile));
}

TEST(SettingsFileUnwritable, NothingFailsAndTheDefaultsStay) {
    TempDir dir;
    Settings live;
    Settings snapshot;
    // The parent folder does not exist, and none of the calls may create it. load still returns
    // true here, so its result does not tell whether a file could be read or made.
    SettingsFile file(SettingsFilePath{dir.file("missing/yulmr.INI")}, live, snapshot);
    file.writeYesNo(SettingsKey::running, 1);
    EXPECT_TRUE(file.load());
    live.zoom = 150;
    file.save();
    file.recordError("Out of memory");
    file.writeYesNo(SettingsKey::running, 0);
    EXPECT_FALSE(exists(dir.file("missing")));
    // Undoes the test's own change, so the comparison shows that the failed calls altered no
    // field.
    live.zoom = 75;
    EXPECT_EQ(live, Settings{});
    EXPECT_EQ(snapshot, Settings{});
}

TEST(SettingsFileUnwritable, AnEmptyNameMakesNoFileInTheCurrentDirectory) {
    TempDir dir;
    const std::filesystem::path before = std::filesystem::current_path();
    // The current directory belongs to the whole process, so it is put back before dir is
    // destroyed. The checks in between are EXPECTs, which do not leave the test early and skip
    // that step.
    std::filesystem::current_path(dir.path());
    Settings live;
    Settings snapshot;
    {
        // The inner block ends this object's life while the watched directory is still current, so
        // a file made as late as its destructor would also be found.
        SettingsFile file(SettingsFilePath{""}, live, snapshot);
        file.writeYesNo(SettingsKey::running, 1);
        EXPECT_TRUE(file.load());
        live.zoom = 150;
        file.save();
        file.writeYesNo(SettingsKey::running, 0);
    }
    std::filesystem::current_path(before);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
}  // namespace settings
