/*
 * Checks how a run ends: the exit code, what is printed on the error stream, and what the settings
 * file says afterwards. EXPECT_EXIT runs its block in a child process, where startRun sets up the
 * program and an app function ends it; the parent then reads the file with key(). The two sides
 * share only the temporary directory, so nothing the child puts into app::program reaches the
 * parent or the next child.
 */
#include "app/exit_program.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/program.h"
#include "pc/bare_host.h"
#include "pc/machine.h"
#include "settings/settings_file.h"
#include "support/temp_dir.h"
#include "support/test_machine.h"

namespace {

// Each case ends the process, so it runs in a death test's child; the
// parent reads the settings file the child left.
class ExitProgram : public testing::Test {
  protected:
    // In the child: a machine, and the settings file marked as running with
    // an earlier error recorded.
    void startRun() {
        // Static because the settings file object keeps references to live and snapshot, which
        // must stay valid while the process ends, after this function has returned. Each child
        // builds its own set.
        static test_support::TestMachine<> machine;  // current until the child ends
        static settings::Settings live, snapshot;
        app::program.settingsFile = new settings::SettingsFile(
            settings::SettingsFilePath{(dir_ / "yulmr.INI").string()}, live, snapshot);
        // Starting values that differ from what a proper end leaves, so the checks can tell a
        // written key from an untouched one.
        app::program.settingsFile->writeYesNo(settings::SettingsKey::running, 1);
        app::program.settingsFile->recordError("earlier");
    }

    // Gives the text after "name=" on the first line that starts with it: "running=n" gives "n"
    // for "running". A missing key or file gives "(none)", which keeps it apart from a key with an
    // empty value.
    std::string key(const std::string& name) const {
        std::ifstream in(dir_ / "yulmr.INI");
        for (std::string line; std::getline(in, line);) {
            // getline removes only the line feed, so the carriage return of a DOS line end is
            // taken off here.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.rfind(name + "=", 0) == 0) return line.substr(name.size() + 1);
        }
        return "(none)";
    }

    test_support::TempDir temp_{"yulemere-exit-"};
    const std::filesystem::path& dir_ = temp_.path();
};

// The pattern "^$" demands an empty error stream: an empty message is an orderly end and prints
// nothing.
TEST_F(ExitProgram, AnOrderlyEndMarksTheRunOverAndLeavesTheErrorAlone) {
    EXPECT_EXIT(
        {
            startRun();
            app::exitProgram("");
        },
        testing::ExitedWithCode(0), "^$");
    EXPECT_EQ(key("running"), "n");
    EXPECT_EQ(key("errors"), "earlier");
}

TEST_F(ExitProgram, AFatalErrorIsRecordedPrintedAndFailsTheProcess) {
    EXPECT_EXIT(
        {
            startRun();
            app::exitProgram(app::kNoViewerVector);
        },
        testing::ExitedWithCode(1), "^yulemere: Mem:vvect\n$");
    EXPECT_EQ(key("running"), "n");
    EXPECT_EQ(key("errors"), "Mem:vvect");
}

// Codes 0 and 2 end the run with their own message. Codes 1 and 3 return, which shows in the last
// child: it gets as far as exitProgram("") and leaves with 0.
TEST_F(ExitProgram, StartFailuresEndTheRunByCode) {
    EXPECT_EXIT(
        {
            startRun();
            app::failStart(0);
        },
        testing::ExitedWithCode(1), "^yulemere: Out of memory\n$");
    EXPECT_EQ(key("errors"), "Out of memory");
    EXPECT_EXIT(
        {
            startRun();
            app::failStart(2);
        },
        testing::ExitedWithCode(1), "^yulemere: Could not start BGI graphics mode.\n$");
    EXPECT_EQ(key("errors"), "Could not start BGI graphics mode.");
    EXPECT_EXIT(
        {
            startRun();
            app::failStart(1);  // not a failure code: the run goes on
            app::failStart(3);
            app::exitProgram("");
        },
        testing::ExitedWithCode(0), "^$");
}

// startRun is left out, so the child has no settings file object; the message and exit code 1 must
// come all the same.
TEST_F(ExitProgram, WithoutASettingsFileNothingIsWritten) {
    EXPECT_EXIT(
        {
            static test_support::TestMachine<> machine;  // current until the child ends
            app::exitProgram(app::kOutOfMemory);
        },
        testing::ExitedWithCode(1), "^yulemere: Out of memory\n$");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "yulmr.INI"));
}

// A check that returns false turns exit code 0 into 1 even with an empty message, yet the run is
// still marked as over. The empty pattern accepts any error output.
TEST_F(ExitProgram, TheEndCheckCanStillFailAnOrderlyEnd) {
    EXPECT_EXIT(
        {
            startRun();
            app::setEndCheck([] { return false; });
            app::exitProgram("");
        },
        testing::ExitedWithCode(1), "");
    EXPECT_EQ(key("running"), "n");
}

}  // namespace
