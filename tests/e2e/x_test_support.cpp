/*
 * Runs X servers, programs and a foreign window as child processes, and asks the servers about
 * screen saver and damage. XServer picks a display number, starts a server on it through Process
 * and waits until that server writes the number back on a pipe; the display name that results is
 * the handle the other functions take. Failure comes back as an empty name, an empty id or no
 * value. Children are ended and reaped by their owners' destructors, so an owner has to outlive
 * the use of its display or window.
 */
#include "x_test_support.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/scrnsaver.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "support/files.h"
#include "support/program_run.h"

extern char** environ;

namespace e2e {

namespace {

// In the child: makes the window, reports its id on the pipe, and holds it
// until killed.
[[noreturn]] void holdWindow(const std::string& display, int width, int height, int report) {
    Display* x = XOpenDisplay(display.c_str());
    // _exit, because this is a forked copy of the test: a plain exit would run the parent's exit
    // handlers and flush its buffered output a second time.
    if (!x) _exit(1);
    const int screen = DefaultScreen(x);
    Window window =
        XCreateSimpleWindow(x, RootWindow(x, screen), 0, 0, unsigned(width), unsigned(height), 0,
                            BlackPixel(x, screen), BlackPixel(x, screen));
    XStoreName(x, window, "other program's window");
    XMapWindow(x, window);
    // The round trip makes sure the window exists before its id is reported. Without it the
    // requests could stay in Xlib's buffer, since pause() never sends them.
    XSync(x, False);
    std::string id = std::to_string(window) + "\n";
    if (write(report, id.data(), id.size()) != ssize_t(id.size())) _exit(1);
    close(report);
    // pause() returns after a handled signal, hence the loop. The open connection keeps the window
    // alive: the server destroys it when this process ends.
    for (;;) pause();
}

}  // namespace

bool setScreenSaverTimeout(const std::string& display, int seconds) {
    Display* x = XOpenDisplay(display.c_str());
    if (!x) return false;
    XSetScreenSaver(x, seconds, 0, DefaultBlanking, DefaultExposures);
    // Restarts the idle count, and ends a screen saver that is already on.
    XResetScreenSaver(x);
    XSync(x, False);
    XCloseDisplay(x);
    return true;
}

// No value means the state is unknown (no connection, no extension or a failed query), which is
// different from false.
std::optional<bool> screenSaverOn(const std::string& display) {
    Display* x = XOpenDisplay(display.c_str());
    if (!x) return std::nullopt;
    std::optional<bool> on;
    int eventBase = 0, errorBase = 0;
    if (XScreenSaverQueryExtension(x, &eventBase, &errorBase)) {
        XScreenSaverInfo* info = XScreenSaverAllocInfo();
        if (info && XScreenSaverQueryInfo(x, DefaultRootWindow(x), info))
            on = info->state == ScreenSaverOn;
        XFree(info);
    }
    XCloseDisplay(x);
    return on;
}

std::optional<std::vector<unsigned long>> windowChangeTimes(const std::string& display,
                                                            const std::string& window,
                                                            std::chrono::milliseconds length) {
    Display* x = XOpenDisplay(display.c_str());
    if (!x) return std::nullopt;
    int eventBase = 0, errorBase = 0;
    if (!XDamageQueryExtension(x, &eventBase, &errorBase)) {
        XCloseDisplay(x);
        return std::nullopt;
    }
    // Base 0 takes the id in decimal or in hex: "0x200007" and "2097159" name the same window.
    // With XDamageReportNonEmpty an event comes only when the damage goes from empty to not empty.
    const Damage damage =
        XDamageCreate(x, Window(std::stoul(window, nullptr, 0)), XDamageReportNonEmpty);
    // Clears the whole damage, and the round trip has the server watching the window before the
    // time starts to run.
    XDamageSubtract(x, damage, None, None);
    XSync(x, False);
    std::vector<unsigned long> times;
    const auto end = std::chrono::steady_clock::now() + length;
    for (auto now = std::chrono::steady_clock::now(); now < end;
         now = std::chrono::steady_clock::now()) {
        pollfd ready{ConnectionNumber(x), POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now);
        // The time left is rounded down, so one is added: with 0.4 ms left the count is 0, and
        // poll would return at once again and again until the end.
        poll(&ready, 1, int(left.count()) + 1);
        // Takes all waiting events, as poll sees only the socket and not what Xlib has already
        // read into its own queue.
        while (XPending(x) > 0) {
            XEvent event;
            XNextEvent(x, &event);
            if (event.type != eventBase + XDamageNotify) continue;
            times.push_back(reinterpret_cast<XDamageNotifyEvent*>(&event)->timestamp);
            // Only cleared damage can raise the next event, so changes that come before this
            // request count as one. The flush sends it now rather than with some later request.
            XDamageSubtract(x, damage, None, None);
            XFlush(x);
        }
    }
    XDamageDestroy(x, damage);
    XCloseDisplay(x);
    return times;
}

OtherProgramsWindow::OtherProgramsWindow(const std::string& display, int width, int height) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        close(fds[0]);
        // Never returns, so the child does not run the parent's part below.
        holdWindow(display, width, height, fds[1]);
    }
    // With the parent's copy of the write end closed, a child that dies early ends the read at
    // once instead of after the 20 seconds.
    close(fds[1]);
    if (pid_ < 0) {
        close(fds[0]);
        return;
    }
    std::string text;
    pollfd ready{fds[0], POLLIN, 0};
    char c = 0;
    while (poll(&ready, 1, 20000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') text += c;
    close(fds[0]);
    // c keeps the last byte read, so a newline here proves the id is complete; after a timeout or
    // an early end the partial text is dropped.
    if (c == '\n') id_ = text;
}

OtherProgramsWindow::~OtherProgramsWindow() {
    destroy();
}

void OtherProgramsWindow::destroy() {
    // Makes a second call, such as the destructor's after an explicit one, do nothing. It also
    // keeps -1 away from kill, where it means every process the user may signal.
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::optional<std::string> findTool(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        std::filesystem::path candidate = std::filesystem::path(dir) / name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return std::nullopt;
}

std::vector<std::string> environmentFor(const std::string& display) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        std::string entry = *e;
        // The whole name is compared, so a variable that merely begins with DISPLAY is kept.
        std::string name = entry.substr(0, entry.find('='));
        if (name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name == "SDL_VIDEODRIVER") continue;
        env.push_back(entry);
    }
    if (!display.empty()) env.push_back("DISPLAY=" + display);
    return env;
}

Process::Process(const std::vector<std::string>& args, const std::vector<std::string>& env,
                 const std::filesystem::path& outFile, const std::filesystem::path& errFile,
                 int extraFd)
    : pid_(test_support::startProcess(args.at(0), args, env, outFile.parent_path(), outFile,
                                      errFile, extraFd)) {}

Process::~Process() {
    // Once status_ is set the process has been reaped and its number may belong to another one, so
    // it must not be signalled. A child that ended unnoticed is still collected here.
    if (pid_ > 0 && !status_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

bool Process::running() {
    poll();
    return pid_ > 0 && !status_;
}

// Looks every 10 ms, and at least once even with a limit of zero. exit(3) gives 3; a timeout gives
// -1 and leaves the process running.
int Process::wait(std::chrono::milliseconds limit) {
    auto deadline = Clock::now() + limit;
    while (running() && Clock::now() < deadline) std::this_thread::sleep_for(10ms);
    if (!status_) return -1;
    return WIFEXITED(*status_) ? WEXITSTATUS(*status_) : -1;
}

void Process::signal(int number) {
    if (running()) kill(pid_, number);
}

void Process::poll() {
    int status = 0;
    // WNOHANG gives 0 while the child runs. A child can be reaped only once, so the status is kept
    // and waitpid is not called again.
    if (pid_ > 0 && !status_ && waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
}

XServer::XServer(const std::vector<std::string>& screens, bool overTcp)
    : screens_(screens),
      overTcp_(overTcp),
      dir_(std::filesystem::temp_directory_path() / ("yulemere-xvfb-" + std::to_string(getpid()))) {
    // The servers' and tools' output files go here, so the directory has to exist before the first
    // start.
    std::filesystem::create_directories(dir_);
    startOnAFreeNumber();
}

// screens_ stays empty; it is the filled heads_ that makes start() nest one server in another.
XServer::XServer(Heads heads)
    : overTcp_(false),
      heads_(std::move(heads.sizes)),
      dir_(std::filesystem::temp_directory_path() / ("yulemere-xvfb-" + std::to_string(getpid()))) {
    std::filesystem::create_directories(dir_);
    startOnAFreeNumber();
}

XServer::~XServer() {
    stop();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

// Relies on stop() clearing display_, as startOnAFreeNumber() tries nothing while a name is set.
bool XServer::restart() {
    stop();
    startOnAFreeNumber();
    return !display_.empty();
}

// A display number of its own, picked at random far above those that
// servers choosing the first free one take: a server that shuts down takes
// its number's socket away, also from a new server that took the number in
// the meantime (parallel tests, other programs on the machine). Below 7000,
// which the test without a display keeps for itself. A number in use makes
// the server end at once, and the next one is tried.
void XServer::startOnAFreeNumber() {
    std::random_device random;
    std::uniform_int_distribution<int> numbers(200, 6999);
    for (int attempt = 0; attempt < 20 && display_.empty(); ++attempt)
        display_ = start(numbers(random));
}

void XServer::stop() {
    // SIGTERM lets the server take its socket and lock file away.
    if (server_) {
        server_->signal(SIGTERM);
        server_->wait(10s);
    }
    server_.reset();
    // The outer server goes last: the inner one is its client and would lose its display during
    // its own shutdown. A server that outlasts the 10 seconds is killed by the reset.
    if (outer_) {
        outer_->signal(SIGTERM);
        outer_->wait(10s);
    }
    outer_.reset();
    display_.clear();
}

// The output files have the same names for each call, so calls must not overlap. A tool still
// running after 20 seconds is killed when process goes out of scope.
std::optional<std::string> XServer::tool(std::vector<std::string> args) const {
    std::filesystem::path out = dir_ / "tool.out", err = dir_ / "tool.err";
    Process process(args, environmentFor(display_), out, err);
    if (process.wait(20s) != 0) return std::nullopt;
    return test_support::readFile(out).value_or("");
}

std::string XServer::start(int number) {
    // -ac: clients of other users too (the screen saver's daemon runs as an
    // ordinary user); no TCP unless asked, so only this machine's.
    std::vector<std::string> args{*findTool("Xvfb"), "-ac", overTcp_ ? "-listen" : "-nolisten",
                                  "tcp"};
    if (heads_.empty()) {
        for (size_t i = 0; i < screens_.size(); ++i)
            args.insert(args.end(), {"-screen", std::to_string(i), screens_[i]});
        return launch(server_, args, number, "");
    }
    // The Xephyr's window needs room for the heads side by side.
    int width = 0, height = 0;
    // Widths add up and the tallest head sets the height: "1280x1024" and "800x600" give an outer
    // screen of 2080x1024x24.
    for (const std::string& head : heads_) {
        const size_t x = head.find('x');
        width += std::stoi(head.substr(0, x));
        height = std::max(height, std::stoi(head.substr(x + 1)));
    }
    args.insert(args.end(),
                {"-screen", "0", std::to_string(width) + "x" + std::to_string(height) + "x24"});
    const std::string outer = launch(outer_, args, number, "");
    if (outer.empty()) return "";
    const std::optional<std::string> xephyr = findTool("Xephyr");
    std::vector<std::string> nested{xephyr.value_or("Xephyr"), "-ac", "-nolisten", "tcp",
                                    "+xinerama"};
    for (const std::string& head : heads_) nested.insert(nested.end(), {"-screen", head});
    // The nested server takes the next number, such as :4322 shown on :4321.
    const std::string display = launch(server_, nested, number + 1, outer);
    // Ends the outer server gently before the next attempt. Otherwise that attempt's emplace would
    // destroy it with SIGKILL, leaving its socket and lock file behind.
    if (display.empty()) {
        outer_->signal(SIGTERM);
        outer_->wait(10s);
        outer_.reset();
    }
    return display;
}

std::string XServer::launch(std::optional<Process>& slot, std::vector<std::string> args, int number,
                            const std::string& shownOn) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return "";
    const std::string display = std::string(":").append(std::to_string(number));
    // Goes right after the program name: "Xvfb -ac" becomes "Xvfb :4321 -displayfd 3 -ac". The
    // pipe's write end, handed over as extraFd, therefore has to be descriptor 3 in the child.
    args.insert(args.begin() + 1, {display, "-displayfd", "3"});
    const std::string name = std::filesystem::path(args[0]).filename().string();
    slot.emplace(args, environmentFor(shownOn), dir_ / (name + ".out"), dir_ / (name + ".err"),
                 fds[1]);
    close(fds[1]);
    // The server writes its display number once it takes connections.
    std::string written;
    char c;
    auto deadline = Clock::now() + 30s;
    // A blocking read would keep the loop from noticing the deadline or a server that has ended.
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    while (Clock::now() < deadline && slot->running()) {
        ssize_t got = read(fds[0], &c, 1);
        if (got == 1 && c == '\n') break;
        if (got == 1)
            written += c;
        else
            std::this_thread::sleep_for(10ms);
    }
    close(fds[0]);
    // Only the exact number from a server still alive counts; a partial number or none at all ends
    // in the reset, which kills what still runs.
    if (written == std::to_string(number) && slot->running()) return display;
    slot.reset();
    return "";
}

std::optional<Screenshot> parsePpm(const std::string& data) {
    std::istringstream in(data);
    std::string magic;
    int width = 0, height = 0, maxval = 0;
    in >> magic >> width >> height >> maxval;
    // A failed read leaves its number at 0, so a cut or malformed header is refused here too.
    if (magic != "P6" || maxval != 255 || width <= 0 || height <= 0) return std::nullopt;
    // Exactly one whitespace byte parts the header from the pixels; skipping more could eat pixel
    // bytes that look like whitespace.
    in.get();
    Screenshot shot{width, height, {}};
    shot.pixels.resize(size_t(width) * size_t(height));
    for (uint32_t& pixel : shot.pixels) {
        unsigned char rgb[3];
        if (!in.read(reinterpret_cast<char*>(rgb), 3)) return std::nullopt;
        // The bytes 0x12, 0x34, 0x56 become 0x123456.
        pixel = uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2];
    }
    return shot;
}

}  // namespace e2e
