/*
 * Runs SettingsFile against real files in a temporary directory and compares the bytes left there.
 * load fills live and snapshot from the file, the test changes live, and save writes back what
 * changed, while writeYesNo and recordError each write one key at once. The helpers derive a file
 * of non-default values and the Settings expected from it out of kKeyTable. load asks for the keys
 * in table order and searches forward, so the order of the lines in a test file decides what is
 * read. SettingsRun puts the calls in the order of a whole run.
 */
#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "expected_default_file.h"
#include "korvex/viewer.h"
#include "settings/setting_values.h"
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

class SettingsFileTest : public ::testing::Test {
  protected:
    // A missing file gives a marker text, so a failed comparison tells it from an empty file.
    std::string settingsBytes() { return readFile(file.settingsPath()).value_or("<missing>"); }
    void writeSettings(const std::string& bytes) { writeFile(file.settingsPath(), bytes); }

    TempDir dir;
    Settings live;
    Settings snapshot;
    // Must stay below dir, live and snapshot: members are initialised in the order they are
    // declared, and this one is built from the other three. The tests change live directly and
    // then call save, which sees the change.
    SettingsFile file{dir.settingsFile(), live, snapshot};
};

TEST_F(SettingsFileTest, TheFirstWriteCreatesTheDefaultFile) {
    // Marking a run when there is no file writes the whole default file with this one line
    // changed, not a file of one line.
    file.writeYesNo(SettingsKey::running, 1);
    EXPECT_EQ(settingsBytes(), dosText(withLine(defaultFile, "running=n", "running=y")));
    EXPECT_TRUE(temporaryFiles(dir.path()).empty());
}

TEST_F(SettingsFileTest, LoadingWithoutAFileCreatesItAndKeepsTheDefaults) {
    // Gives load something to undo: without a file, live has to come back as the defaults and not
    // keep what it held.
    live.zoom = 111;
    EXPECT_TRUE(file.load());
    EXPECT_EQ(settingsBytes(), dosText(defaultFile));
    EXPECT_EQ(live, Settings{});
}

// The keys load reads, in table order.
std::vector<const KeyDescription*> loadedKeys() {
    std::vector<const KeyDescription*> keys;
    // d has to be a reference: the pointers must lead to the entries of kKeyTable, not to a copy
    // that ends with each turn of the loop.
    for (const KeyDescription& d : kKeyTable)
        if (d.kind != KeyKind::Text) keys.push_back(&d);
    return keys;
}

// A value other than its default for every loaded key, within its bounds:
// a flag the other way, a number a third of the way up its range, a
// position 100 times its place in the table.
int32_t otherValue(const KeyDescription& d) {
    if (d.kind == KeyKind::YesNo) return 1 - defaultValue(d.key);
    if (!d.bounds) return 100 * int32_t(d.key);
    // For zoom, 20..200, this is 20 + 180 / 3 = 80. The division drops the remainder, so pitch,
    // 0..5000, gets 1666.
    return d.bounds->min + (d.bounds->max - d.bounds->min) / 3;
}

std::string valueText(const KeyDescription& d, int32_t value) {
    if (d.kind == KeyKind::YesNo) return value != 0 ? "y" : "n";
    return std::to_string(value);
}

// A file that sets every loaded key to its other value.
const std::vector<std::pair<std::string, std::string>> fullKeys = [] {
    // A vector keeps the table order, which the lines of the file need: load finds a key only
    // below the one it found before.
    std::vector<std::pair<std::string, std::string>> keys;
    for (const KeyDescription* d : loadedKeys())
        keys.emplace_back(d->name, valueText(*d, otherValue(*d)));
    return keys;
}();

// The key line of the full file.
std::string fullLine(SettingsKey key) {
    const KeyDescription& d = describe(key);
    return std::string(d.name) + "=" + valueText(d, otherValue(d));
}

Settings fullSettings() {
    Settings s;
    for (const KeyDescription* d : loadedKeys()) assign(s, {d->key, otherValue(*d)});
    return s;
}

// Guards the helpers the other tests rest on. A value equal to its default would hide a key that
// load never read, and one out of bounds would be changed by load and no longer match
// fullSettings.
TEST(SettingsFileFull, EveryKeyOfTheFullFileHasAnotherValueThanItsDefault) {
    for (const KeyDescription* d : loadedKeys()) {
        const int32_t value = otherValue(*d);
        EXPECT_NE(value, defaultValue(d->key)) << d->name;
        if (d->bounds) {
            EXPECT_TRUE(value >= d->bounds->min && value <= d->bounds->max) << d->name;
        }
    }
}

// The full file with some lines given other text ("" drops a line), each line
// made by line(key, value) and ended by eol.
std::string fullFile(
    const std::map<std::string, std::string>& changes = {}, const std::string& eol = "\r\n",
    std::function<std::string(const std::string&, const std::string&)> line =
        [](const std::string& key, const std::string& value) { return key + "=" + value; }) {
    // This line ends in CRLF whatever eol is, so the case with LF line ends reads a file that
    // mixes the two.
    std::string text = "; settings\r\n";
    for (const auto& [key, value] : fullKeys) {
        // A changed text goes in as it stands, without passing through line, so it may hold
        // several lines, such as a section header above the key. A change under a name that is not
        // in fullKeys has no effect.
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
Settings defaultsFrom(SettingsKey firstMissing) {
    Settings s = fullSettings();
    // The comparison takes the order of the SettingsKey values for the order in which load asks
    // for the keys.
    for (const KeyDescription* d : loadedKeys())
        if (d->key >= firstMissing) assign(s, {d->key, defaultValue(d->key)});
    return s;
}

// The last key load asks for, and the full file with that key's line only
// as the text given, at the end and without a line end.
const KeyDescription& lastLoaded() {
    return *loadedKeys().back();
}

struct LoadCase {
    std::string name;
    std::string file;
    Settings expected;
};

// In the out-of-order case zoom is asked for first and found where pitch's line used to be. The
// search for pitch goes on from there and meets the end of the file, so pitch and the keys after
// it keep their defaults. A title line above the first key is passed over in the same way, which
// costs title alone.
TEST_F(SettingsFileTest, LoadFollowsTheReadingRules) {
    const std::string full = fullFile();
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
         defaultsFrom(SettingsKey::snow_speed)},
        {"a missing key", fullFile({{"branches", ""}}), defaultsFrom(SettingsKey::branches)},
        {"a missing first key", fullFile({{"viewer_x", ""}}), defaultsFrom(SettingsKey::viewer_x)},
        {"a lone zoom line", "zoom=90\r\n", Settings{}},
        {"a key above the first one asked for", "title=n\r\n" + fullFile({{"title", ""}}),
         fullWith([](Settings& s) { s.title = 1; })},
        {"keys out of order",
         fullFile({{"zoom", fullLine(SettingsKey::pitch)}, {"pitch", fullLine(SettingsKey::zoom)}}),
         defaultsFrom(SettingsKey::pitch)},
        {"an empty value", fullFile({{"zoom", "zoom="}, {"mono_color", "mono_color="}}),
         fullWith([](Settings& s) {
             // An empty number counts as 0 and is then raised to zoom's minimum. For mono_color 0
             // is both no and the default.
             s.zoom = 20;
             s.mono_color = 0;
         })},
        {"an empty last value without a line end",
         fullFile() + std::string(lastLoaded().name) + "=", fullWith([](Settings&) {})},
        {"the last key empty at the end",
         fullFile({{std::string(lastLoaded().name), ""}}) + std::string(lastLoaded().name) + "=  ",
         fullWith([](Settings& s) {
             // An empty value that ends the file without a line end leaves the default, as a
             // missing key does.
             assign(s, {lastLoaded().key, defaultValue(lastLoaded().key)});
         })},
        {"flag letters",
         fullFile({{"updown_enabled", "updown_enabled=Yes"},
                   {"mono_color", "mono_color=N"},
                   {"blinking", "blinking=t"},
                   {"auto_orbit", "auto_orbit=yes"},
                   {"auto_color", "auto_color=0"},
                   {"title", "title=Y"}}),
         fullWith([](Settings& s) {
             // load accepts whole words and capitals for a flag, where parseSettingValue refuses
             // 'yes'.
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
             // These three numbers keep only their remainder by 65536 before they are bounded:
             // 65736 gives 200, 65636 gives 100 and 65541 gives 5. pitch does not wrap: 70000
             // would leave 4464, which is within 0..5000, yet the result is the maximum, 5000.
             s.max_flakes = 200;
             s.snow_speed = 100;
             s.frame_rate = 5;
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
             // Out of bounds means the nearest bound, not the default. A text such as fast counts
             // as 0 and so ends at the minimum, 50 for snow_speed.
             s.zoom = 200;
             s.pitch = 0;
             s.max_flakes = 200;
             s.snow_speed = 50;
             s.branches = 50;
             s.frame_rate = 60;
             s.frame_delay = 0;
         })},
        {"the viewer position is not bounded",
         fullFile({{"viewer_x", "viewer_x=-99999999"}, {"viewer_y", "viewer_y=2147483647"}}),
         fullWith([](Settings& s) {
             s.viewer_x = -99999999;
             s.viewer_y = 2147483647;
         })},
        {"sections carry no meaning",
         "[any]\r\n" + fullFile({{"zoom", "[x]\r\n" + fullLine(SettingsKey::zoom)}}),
         fullSettings()},
        {"an empty file", "", Settings{}},
    };
    for (const LoadCase& c : cases) {
        writeSettings(c.file);
        // One SettingsFile serves all the cases, so both structs start afresh and no value of the
        // case before can pass for a loaded one.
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
    // live and snapshot now differ in a value nobody edited, and it is such a difference that save
    // writes back to the file.
    EXPECT_EQ(snapshot.zoom, 500);
    // Levelling zoom by hand shows that it was the only field in which the two differed.
    snapshot.zoom = 200;
    EXPECT_EQ(live, snapshot);
}

TEST_F(SettingsFileTest, SaveWritesOnlyTheChangedValues) {
    // Surrounds the keys with a comment, a section, an unknown key and an indented note, so that
    // the byte comparisons fail if save rebuilds the file instead of replacing single lines.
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
              withLine(withLine(withLine(mine, fullLine(SettingsKey::zoom), "zoom=150"),
                                fullLine(SettingsKey::title), "title=y"),
                       fullLine(SettingsKey::pitch), "pitch=0"));
    EXPECT_TRUE(temporaryFiles(dir.path()).empty());
}

TEST_F(SettingsFileTest, WhatSaveWritesLoadsBackFieldForField) {
    writeSettings(fullFile());
    file.load();
    live = Settings{};  // every field now differs from the loaded one
    file.save();
    Settings reloaded, reloadedSnapshot;
    SettingsFile again{dir.settingsFile(), reloaded, reloadedSnapshot};
    // Starting from the other values, reloaded can equal the defaults only if load sets every
    // field, and if save has replaced every value in the file.
    reloaded = fullSettings();
    again.load();
    EXPECT_EQ(reloaded, Settings{});
}

TEST_F(SettingsFileTest, SaveTakesTheViewersPosition) {
    file.load();
    korvex::Viewer viewer;
    // The fractions show that the position is cut toward zero: 1234.9 gives 1234, not 1235, and
    // -50.5 gives -50, not -51. The height is the default viewer_z, so no third line changes.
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
    void run(const std::function<void(Settings&)>& during = [](Settings&) {}) {
        // A new run starts with fresh structs, so whatever it knows of the run before must come
        // from the file.
        live = Settings{};
        snapshot = Settings{};
        // Comes before load, so on a first run the default file already stands when load looks for
        // it. The mark is cleared only after save, so a run that dies in between leaves running=y
        // behind.
        file.writeYesNo(SettingsKey::running, 1);
        file.load();
        // The changes have to come after load, which would overwrite them, and before save, which
        // looks for them.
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
        // The run changes nothing itself, so the new line can come only from the bounding: slow
        // counts as 0 and is written back as 50.
        run();
        EXPECT_EQ(settingsBytes(), dosText(withLine(defaultFile, c.defaultLine, c.afterRun)))
            << c.edited;
    }
}

TEST_F(SettingsRun, ALoneZoomLineStaysAlone) {
    writeSettings("zoom=90\r\n");
    run([](Settings& s) {
        // zoom is 75 and not 90 because the search for the missing viewer_x has already read past
        // the zoom line.
        EXPECT_EQ(s.zoom, 75);
        // Neither field has a line in the file, and save does not add one; writeYesNo likewise
        // adds no running line to a file that exists.
        s.viewer_x = 1;
        s.branches = 30;
    });
    EXPECT_EQ(settingsBytes(), "zoom=90\r\n");
    EXPECT_TRUE(temporaryFiles(dir.path()).empty());
}

TEST_F(SettingsRun, ARunningMarkLeftByAKilledRunChangesNothing) {
    writeSettings(dosText(withLine(defaultFile, "running=n", "running=y")));
    // The mark already stands, so writing it again must leave the bytes as they are.
    file.writeYesNo(SettingsKey::running, 1);
    EXPECT_EQ(settingsBytes(), dosText(withLine(defaultFile, "running=n", "running=y")));
    run();
    EXPECT_EQ(settingsBytes(), dosText(defaultFile));
    EXPECT_EQ(live, Settings{});
}

TEST_F(SettingsRun, AnErrorIsKeptUntilTheNextOne) {
    run();
    // Written between two runs: the second one must neither clear the text nor lose it when it
    // saves.
    file.recordError("Out of memory");
    run();
    EXPECT_EQ(settingsBytes(),
              dosText(withLine(defaultFile, "errors=\n", "errors=Out of memory\n")));
}

TEST_F(SettingsRun, ADeletedFileSavesNothingAndComesBackAsDefaults) {
    file.writeYesNo(SettingsKey::running, 1);
    file.load();
    std::filesystem::remove(file.settingsPath());
    live.zoom = 150;
    // zoom differs from the snapshot, but save only changes a file that is there and does not make
    // a new one.
    file.save();
    EXPECT_FALSE(exists(file.settingsPath()));
    // This call does create the file, from the defaults and not from live, so the zoom of 150 is
    // lost.
    file.writeYesNo(SettingsKey::running, 0);
    EXPECT_EQ(settingsBytes(), dosText(defaultFile));
}

TEST(SettingsFileUnwritable, NothingFailsAndTheDefaultsStay) {
    TempDir dir;
    Settings live;
    Settings snapshot;
    SettingsFile file(SettingsFilePath{dir.file("missing/yulmr.INI")}, live, snapshot);
    file.writeYesNo(SettingsKey::running, 1);
    // load reports success even though it can neither read nor create the file, and the program
    // goes on with the defaults.
    EXPECT_TRUE(file.load());
    live.zoom = 150;
    file.save();
    file.recordError("Out of memory");
    file.writeYesNo(SettingsKey::running, 0);
    EXPECT_FALSE(exists(dir.file("missing")));
    // Takes back the test's own change, so that the comparison shows whether any other field
    // moved.
    live.zoom = 75;
    EXPECT_EQ(live, Settings{});
    EXPECT_EQ(snapshot, Settings{});
}

TEST(SettingsFileUnwritable, AnEmptyNameMakesNoFileInTheCurrentDirectory) {
    TempDir dir;
    const std::filesystem::path before = std::filesystem::current_path();
    // The current directory belongs to the whole process, so it is put back before dir is removed.
    // The checks in between are EXPECT, which goes on after a failure; an ASSERT would return with
    // the directory still changed.
    std::filesystem::current_path(dir.path());
    Settings live;
    Settings snapshot;
    {
        // The block ends the object's life while dir is still the current directory, so a file
        // made as late as its destruction would be found too.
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
