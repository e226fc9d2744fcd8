/*
 * Copies the built program into a temporary folder, runs it there as a child process and hands
 * back its exit status and output. ProgramDir::run prepares the arguments, environment and working
 * directory, runProcess waits with a time limit, and startProcess does the spawning. Output
 * travels through two files that are read once the child is gone. The settings helpers read and
 * write the file that lies beside the copied program.
 */
#include "support/program_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/files.h"

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace test_support {

namespace {

std::string readWhole(const std::filesystem::path& file) {
    // A file that cannot be opened reads as empty text, so callers cannot tell the two apart.
    return readFile(file).value_or("");
}

}  // namespace

std::vector<std::string> environmentWith(const std::vector<std::string>& set,
                                         const std::vector<std::string>& unset) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        std::string entry = *e;
        // The name ends at the first equals sign, and names must match in full: unsetting HOME
        // leaves HOME_X=1 in place.
        std::string name = entry.substr(0, entry.find('='));
        bool removed = false;
        for (const std::string& u : unset) removed = removed || u == name;
        if (!removed) env.push_back(entry);
    }
    // Added without a look for the same name, so to replace a variable, list it in unset as well.
    env.insert(env.end(), set.begin(), set.end());
    return env;
}

ProgramDir::ProgramDir() {
    // path_ is already set here, because member initialisers run before the constructor body, dir_
    // first.
    std::filesystem::copy_file(YULEMERE_BINARY, program());
}

void ProgramDir::addVideoModule() const {
    const std::filesystem::path module =
        std::filesystem::path(YULEMERE_BINARY).parent_path() / "yulemere-video.so";
    // A build without the module is no error here; the copy then simply runs without it.
    if (std::filesystem::exists(module))
        std::filesystem::copy_file(module, path_ / module.filename());
}

ProgramDir::~ProgramDir() = default;

RunResult ProgramDir::run(const std::vector<std::string>& args, const Launch& launch) const {
    std::vector<std::string> argv{launch.throughPath ? "yulemere" : program().string()};
    argv.insert(argv.end(), args.begin(), args.end());

    const std::vector<std::string> env = environmentWith(launch.set, launch.unset);

    std::filesystem::path workingDir = path_;
    if (launch.throughPath) {
        // A subfolder, so that the working directory is not the one that holds the program and its
        // settings file.
        workingDir = path_ / "elsewhere";
        std::filesystem::create_directories(workingDir);
    }
    // As a shell starts a program it found on PATH: argv[0] is the bare name.
    return runProcess(program(), argv, env, workingDir, path_, launch.timeoutSeconds);
}

pid_t startProcess(const std::filesystem::path& executable, std::vector<std::string> argv,
                   std::vector<std::string> env, const std::filesystem::path& workingDir,
                   const std::filesystem::path& outFile, const std::filesystem::path& errFile,
                   int extraFd) {
    // The pointers refer into argv and env, which are taken by value and so stay alive and
    // writable until the spawn call returns.
    std::vector<char*> argvPointers;
    for (std::string& a : argv) argvPointers.push_back(a.data());
    argvPointers.push_back(nullptr);
    std::vector<char*> envPointers;
    for (std::string& e : env) envPointers.push_back(e.data());
    envPointers.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child carries out these actions in the order they are added. The output files are opened
    // before the change of directory, so relative names for them count from the caller's
    // directory, not from workingDir.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    // Descriptors 0 to 2 are replaced by now, so extraFd must be above 2 to still mean the
    // caller's file.
    if (extraFd >= 0) posix_spawn_file_actions_adddup2(&actions, extraFd, 3);
    posix_spawn_file_actions_addchdir_np(&actions, workingDir.c_str());
    pid_t pid = 0;
    int spawned = posix_spawnp(&pid, executable.c_str(), &actions, nullptr, argvPointers.data(),
                               envPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        // posix_spawnp returns the error number itself, so the message is made from that and not
        // from errno.
        ADD_FAILURE() << "cannot start " << executable << ": " << std::strerror(spawned);
        return -1;
    }
    return pid;
}

RunResult runProcess(const std::filesystem::path& executable, std::vector<std::string> argv,
                     std::vector<std::string> env, const std::filesystem::path& workingDir,
                     const std::filesystem::path& outputDir, int timeoutSeconds) {
    std::filesystem::path outFile = outputDir / ".stdout", errFile = outputDir / ".stderr";
    RunResult result;
    const pid_t pid =
        startProcess(executable, std::move(argv), std::move(env), workingDir, outFile, errFile);
    // The result still holds exit status -1 and empty output.
    if (pid < 0) return result;

    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    int status = 0;
    // With WNOHANG, waitpid gives 0 as long as the child runs, so the loop polls every 5 ms until
    // it ends or the deadline passes.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // Collects the killed child, so that it leaves no zombie and writes nothing more to
            // the files read below.
            waitpid(pid, &status, 0);
            ADD_FAILURE() << "the program did not end within " << timeoutSeconds << " s";
            status = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A normal exit with code 3 gives 3; a timeout or death by a signal keeps the -1.
    if (status != -1 && WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
    result.out = readWhole(outFile);
    result.err = readWhole(errFile);
    std::filesystem::remove(outFile);
    std::filesystem::remove(errFile);
    return result;
}

std::string ProgramDir::settingsText() const {
    return readWhole(settingsFile());
}

std::map<std::string, std::string> ProgramDir::keysOf(const std::string& settingsText) {
    std::map<std::string, std::string> keys;
    std::istringstream lines(settingsText);
    for (std::string line; std::getline(lines, line);) {
        // getline splits at LF only, so without this each value from a CR LF file would end in a
        // carriage return.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t equals = line.find('=');
        if (line.empty() || line[0] == ';' || line[0] == '[' || equals == std::string::npos)
            continue;
        // Splits at the first equals sign and trims nothing: "a=b=c" gives key "a" and value
        // "b=c". Section lines are skipped, so equal keys in two sections share one entry.
        keys.emplace(line.substr(0, equals), line.substr(equals + 1));
    }
    return keys;
}

void ProgramDir::writeSettings(const std::string& text) const {
    // Replaces the whole file, with line ends exactly as given. The temporary stream closes at the
    // end of the statement, so a run started next finds the text on disk.
    std::ofstream(settingsFile(), std::ios::binary) << text;
}

}  // namespace test_support
