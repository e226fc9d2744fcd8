// Runs the real program as a user would: a copy of the binary in a fresh
// directory of its own (the settings file lives beside the program), with
// its output and exit status captured and a time limit on the run.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace test_support {

struct RunResult {
    int exitStatus = -1;  // -1: killed or did not end in time
    std::string out;
    std::string err;
};

// Starts executable (found on PATH when it names no folder) with argv and
// exactly the environment env in workingDir, without waiting for it: no
// input, standard output and error into outFile and errFile, and extraFd (if
// any) as its descriptor 3. The new process, or -1 (a test failure) when it
// could not be started.
pid_t startProcess(const std::filesystem::path& executable, std::vector<std::string> argv,
                   std::vector<std::string> env, const std::filesystem::path& workingDir,
                   const std::filesystem::path& outFile, const std::filesystem::path& errFile,
                   int extraFd = -1);

// Starts executable (found on PATH when it names no folder) with argv and
// exactly the environment env in workingDir, and waits for it at most
// timeoutSeconds (then kills it). Its output is kept in outputDir while it
// runs.
RunResult runProcess(const std::filesystem::path& executable, std::vector<std::string> argv,
                     std::vector<std::string> env, const std::filesystem::path& workingDir,
                     const std::filesystem::path& outputDir, int timeoutSeconds = 60);

// setpriv's options that run a command as the unprivileged uid 65534, for
// the tests that run as root and need permissions to bind.
inline const std::vector<std::string> kAsUnprivilegedUser{"--reuid=65534", "--regid=65534",
                                                          "--clear-groups"};

// The test's own environment without the variables in unset and with the
// NAME=VALUE entries of set added.
std::vector<std::string> environmentWith(const std::vector<std::string>& set,
                                         const std::vector<std::string>& unset = {});

class ProgramDir {
  public:
    // A fresh directory holding a copy of the program.
    ProgramDir();
    ~ProgramDir();
    ProgramDir(const ProgramDir&) = delete;
    ProgramDir& operator=(const ProgramDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Puts the build's video encoder module beside the copy, as a portable
    // copy keeps it, for the runs that record a video.
    void addVideoModule() const;
    std::filesystem::path program() const { return path_ / "yulemere"; }
    std::filesystem::path settingsFile() const { return path_ / "yulmr.INI"; }

    struct Launch {
        std::vector<std::string> unset{};  // variables taken out of the test's environment
        std::vector<std::string> set{};    // NAME=VALUE entries added to it
        // Started as when found on PATH (argv[0] the bare name) from another
        // working directory, instead of by its path from this one.
        bool throughPath = false;
        int timeoutSeconds = 60;
    };
    // Runs the copy with args.
    RunResult run(const std::vector<std::string>& args, const Launch& launch) const;
    RunResult run(const std::vector<std::string>& args) const { return run(args, Launch{}); }

    // The settings file's text, "" when there is none.
    std::string settingsText() const;
    // Its key=value lines; a key that stands twice keeps its first value.
    std::map<std::string, std::string> settingsKeys() const { return keysOf(settingsText()); }
    static std::map<std::string, std::string> keysOf(const std::string& settingsText);
    void writeSettings(const std::string& text) const;

  private:
    TempDir dir_{"yulemere-e2e-"};
    std::filesystem::path path_ = dir_.path();
};

}  // namespace test_support
