// Where the settings file lives, through the real binary: a portable copy
// keeps it beside itself, an installed copy (cmake --install) in the user's
// configuration folder, a link finds the file of the program it points to,
// and --settings names it outright. As root the program runs as the
// unprivileged uid 65534, for whom the installed tree cannot be written,
// except where a case runs it as the test's own user.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/program_run.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Every folder of a case lives under one root; names below are relative to it.
class LocationRoot {
  public:
    LocationRoot() { ::chmod(path_.c_str(), 0755); }
    // Folders a case closed are opened again, so that the whole root goes.
    ~LocationRoot() {
        std::error_code ignored;
        for (const auto& entry : fs::recursive_directory_iterator(path_, ignored))
            if (entry.is_directory(ignored)) ::chmod(entry.path().c_str(), 0755);
    }
    LocationRoot(const LocationRoot&) = delete;
    LocationRoot& operator=(const LocationRoot&) = delete;

    const fs::path& path() const { return path_; }
    fs::path operator/(const std::string& name) const { return path_ / name; }

    // A folder anyone may write to, so that the unprivileged user can.
    fs::path openFolder(const std::string& name) const {
        fs::create_directories(path_ / name);
        ::chmod((path_ / name).c_str(), 0777);
        return path_ / name;
    }

    // Every settings file anywhere under the root, by its relative name.
    std::set<std::string> settingsFiles() const {
        std::set<std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(path_)) {
            const std::string name = entry.path().filename().string();
            if (name == "yulmr.INI" || entry.path().extension() == ".ini")
                found.insert(fs::relative(entry.path(), path_).string());
        }
        return found;
    }

  private:
    test_support::TempDir dir_{"yulemere-where-"};
    const fs::path& path_ = dir_.path();
};

enum class Program {
    installed,   // cmake --install into prefix/, which the user cannot write
    portable,    // a copy in portable/, which the user can write
    readOnly,    // a copy in locked-program/, which the user cannot write
    linkByPath,  // links/yulemere -> portable/yulemere, started by its full path
    linkOnPath,  // the same link, found through PATH
};

struct LocationCase {
    std::string name;
    Program program;
    std::optional<std::string> home;  // relative to the root; unset when none
    std::optional<std::string> xdg;   // XDG_CONFIG_HOME: relative to the root, "" empty
    std::vector<std::string> args;
    std::set<std::string> expected;  // the settings files afterwards
    bool warned = false;             // the one line on stderr
    bool unprivilegedOnly = false;   // reaches the account's own home folder
    bool asTestUser = false;         // as whoever runs the tests, root included
};

std::ostream& operator<<(std::ostream& out, const LocationCase& c) {
    return out << c.name;
}

bool asRoot() {
    return ::geteuid() == 0;
}

class SettingsLocation : public testing::TestWithParam<LocationCase> {
  protected:
    // One installed tree for every case.
    static void SetUpTestSuite() {
        prefixRoot_ = new LocationRoot;
        const fs::path prefix = *prefixRoot_ / "prefix";
        const std::string command = std::string(YULEMERE_CMAKE) + " --install " +
                                    YULEMERE_BUILD_DIR + " --prefix " + prefix.string() +
                                    " >/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    static void TearDownTestSuite() {
        delete prefixRoot_;
        prefixRoot_ = nullptr;
    }

    static fs::path installedProgram() { return *prefixRoot_ / "prefix/bin/yulemere"; }

    static LocationRoot* prefixRoot_;
};

LocationRoot* SettingsLocation::prefixRoot_ = nullptr;

TEST_P(SettingsLocation, OneFileInItsPlace) {
    const LocationCase& c = GetParam();
    if (c.unprivilegedOnly && !asRoot()) GTEST_SKIP() << "would reach this account's home";
    LocationRoot root;
    const fs::path portable = root.openFolder("portable") / "yulemere";
    fs::copy_file(YULEMERE_BINARY, portable);
    root.openFolder("links");
    fs::create_symlink(portable, root / "links/yulemere");
    fs::create_directories(root / "locked-program");
    fs::copy_file(YULEMERE_BINARY, root / "locked-program/yulemere");
    ::chmod((root / "locked-program").c_str(), 0555);
    root.openFolder("home");
    root.openFolder("xdg");
    root.openFolder("named");
    fs::create_directories(root / "locked");
    ::chmod((root / "locked").c_str(), 0555);
    const fs::path work = root.openFolder("work");

    std::string program;
    std::string path = "/usr/bin:/bin";
    switch (c.program) {
        case Program::installed:
            program = installedProgram().string();
            break;
        case Program::portable:
            program = portable.string();
            break;
        case Program::readOnly:
            program = (root / "locked-program/yulemere").string();
            break;
        case Program::linkByPath:
            program = (root / "links/yulemere").string();
            break;
        case Program::linkOnPath:
            program = "yulemere";
            path = (root / "links").string() + ":" + path;
            break;
    }

    std::vector<std::string> env{"PATH=" + path};
    if (c.home) env.push_back("HOME=" + (root / *c.home).string());
    if (c.xdg) env.push_back("XDG_CONFIG_HOME=" + (c.xdg->empty() ? "" : (root / *c.xdg).string()));
    // setpriv, and env otherwise, find the program on PATH as a shell does.
    std::vector<std::string> argv;
    fs::path launcher;
    if (asRoot() && !c.asTestUser) {
        launcher = "/usr/bin/setpriv";
        argv = {"setpriv"};
        argv.insert(argv.end(), test_support::kAsUnprivilegedUser.begin(),
                    test_support::kAsUnprivilegedUser.end());
        argv.push_back("--");
    } else {
        launcher = "/usr/bin/env";
        argv = {"env"};
    }
    argv.push_back(program);
    argv.insert(argv.end(), {"--headless", "-T0", "--frames=2"});
    for (std::string a : c.args) {
        const size_t at = a.find("ROOT/");
        if (at != std::string::npos) a.replace(at, 4, root.path().string());
        argv.push_back(a);
    }

    const test_support::RunResult r = test_support::runProcess(launcher, argv, env, work, work);
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(root.settingsFiles(), c.expected);
    if (c.warned) {
        EXPECT_EQ(r.err.rfind("yulemere: the settings cannot be kept (", 0), 0u) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    } else {
        EXPECT_EQ(r.err, "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsLocation,
    testing::Values(
        LocationCase{"portable copy: beside it",
                     Program::portable,
                     "home",
                     "xdg",
                     {},
                     {"portable/yulmr.INI"}},
        LocationCase{"installed, XDG_CONFIG_HOME set",
                     Program::installed,
                     "home",
                     "xdg",
                     {},
                     {"xdg/yulemere/yulmr.INI"}},
        LocationCase{"installed, XDG_CONFIG_HOME unset",
                     Program::installed,
                     "home",
                     std::nullopt,
                     {},
                     {"home/.config/yulemere/yulmr.INI"}},
        LocationCase{"installed, XDG_CONFIG_HOME empty",
                     Program::installed,
                     "home",
                     "",
                     {},
                     {"home/.config/yulemere/yulmr.INI"}},
        // The installed tree is the test user's own, and root may write anywhere.
        LocationCase{"installed, in a folder the user can write",
                     Program::installed,
                     "home",
                     "xdg",
                     {},
                     {"xdg/yulemere/yulmr.INI"},
                     false,
                     false,
                     true},
        LocationCase{"a copy in a folder the user cannot write",
                     Program::readOnly,
                     "home",
                     "xdg",
                     {},
                     {"xdg/yulemere/yulmr.INI"}},
        LocationCase{
            "neither can be written", Program::readOnly, "home", "locked/config", {}, {}, true},
        LocationCase{"no HOME: the account's home, which is not there",
                     Program::installed,
                     std::nullopt,
                     std::nullopt,
                     {},
                     {},
                     true,
                     true},
        LocationCase{"a link started by its full path",
                     Program::linkByPath,
                     "home",
                     "xdg",
                     {},
                     {"portable/yulmr.INI"}},
        LocationCase{"a link found through PATH",
                     Program::linkOnPath,
                     "home",
                     "xdg",
                     {},
                     {"portable/yulmr.INI"}},
        LocationCase{"--settings names the file",
                     Program::installed,
                     "home",
                     "xdg",
                     {"--settings=ROOT/named/mine.ini"},
                     {"named/mine.ini"}},
        LocationCase{"--settings in a folder that cannot be written",
                     Program::portable,
                     "home",
                     "xdg",
                     {"--settings=ROOT/locked/mine.ini"},
                     {},
                     true}),
    [](const testing::TestParamInfo<LocationCase>& param) {
        std::string name;
        for (char ch : param.param.name)
            if (std::isalnum(uint8_t(ch))) name += ch;
        return name;
    });

}  // namespace
