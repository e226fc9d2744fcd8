// Whole-file helpers, and a readable print of the Settings record.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "settings/setting_values.h"
#include "settings/settings.h"
#include "support/files.h"
#include "support/headless_runs.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace settings {

// Each loaded key's name and value, in table order.
inline void PrintTo(const Settings& s, std::ostream* out) {
    const char* separator = "{";
    for (const KeyDescription& d : kKeyTable) {
        if (d.kind == KeyKind::Text) continue;
        *out << separator << d.name << ' ' << fieldValue(s, d.key);
        separator = ", ";
    }
    *out << "}";
}

}  // namespace settings

namespace settings::testing {

using test_support::TempDir;

using test_support::readFile;
using test_support::temporaryFiles;
using test_support::writeFile;

inline bool exists(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::symlink_status(path, ignored).type() !=
           std::filesystem::file_type::not_found;
}

// The text with the first occurrence of from replaced by to.
inline std::string withLine(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Permissions do not bind root. As root, a test that needs them runs again,
// alone, as the unprivileged uid 65534 (setpriv), from a copy of this test
// program in a folder under /tmp that uid can reach. Returns that run's exit
// status: 0 when the test passed.
inline int rerunAsUnprivilegedUser() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string filter = "--gtest_filter=";
    filter.append(test->test_suite_name()).append(".").append(test->name());
    std::string folder = "/tmp/yulmr-unprivileged-XXXXXX";
    if (mkdtemp(folder.data()) == nullptr) return -1;
    chmod(folder.c_str(), 0755);
    std::string copy = folder + "/tests";
    std::error_code failed;
    std::filesystem::copy_file("/proc/self/exe", copy, failed);
    chmod(copy.c_str(), 0755);
    int status = -1;
    const pid_t pid = failed ? -1 : fork();
    if (pid == 0) {
        setenv("TMPDIR", "/tmp", 1);
        std::vector<std::string> args{"setpriv"};
        args.insert(args.end(), test_support::kAsUnprivilegedUser.begin(),
                    test_support::kAsUnprivilegedUser.end());
        args.insert(args.end(), {"--", copy, filter});
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        status = WEXITSTATUS(status);
    std::filesystem::remove_all(folder, failed);
    return status;
}

using test_support::dosText;

}  // namespace settings::testing
