#include "hosts/headless/headless_host.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

#include "hosts/headless/snapshot.h"
#include "pc/bios.h"
#include "pc/end_signals.h"
#include "pc/machine.h"

namespace hosts {

namespace {

// Where the clock stands when the run starts, whatever the real time, so that
// every run reads the same clock: 24 December 2025, 20:00.
constexpr pc::CalendarDay kStartDate{2025, 12, 24};
constexpr uint32_t kStartTimeOfDayMs = 20 * 3600 * 1000;

constexpr int64_t secondsSince1970(pc::CalendarDay date, uint32_t millisOfDay) {
    using namespace std::chrono;
    sys_days days{year{date.year} / month{unsigned(date.month)} / day{unsigned(date.day)}};
    return int64_t(days.time_since_epoch().count()) * 86400 + millisOfDay / 1000;
}
// What arrives on a port at a scripted --serial frame: two characters, so
// that the second overruns the first.
constexpr uint8_t kSerialCharacters[2] = {'Y', 'M'};

template <typename T, typename Due>
std::vector<std::pair<uint64_t, size_t>> scheduleOf(const std::vector<T>& items, Due due) {
    std::vector<std::pair<uint64_t, size_t>> entries;
    for (size_t i = 0; i < items.size(); ++i)
        if (std::optional<uint64_t> moment = due(items[i])) entries.emplace_back(*moment, i);
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return entries;
}

template <typename T>
std::optional<uint64_t> dueAt(const T& item, Moment::Kind kind) {
    if (item.when.kind != kind) return std::nullopt;
    return item.when.value;
}

std::string describe(const Moment& when) {
    return when.kind == Moment::Kind::Frame ? "frame " + std::to_string(when.value)
                                            : "millisecond " + std::to_string(when.value);
}

}  // namespace

template <typename Apply>
void HeadlessHost::Schedule::runUpTo(uint64_t moment, Apply apply) {
    while (next < due.size() && due[next].first <= moment) apply(due[next++].second);
}

HeadlessHost::HeadlessHost(HeadlessOptions options, Recording* recording)
    : options_(std::move(options)), recording_(recording) {
    auto frameOf = [](const auto& item) { return dueAt(item, Moment::Kind::Frame); };
    auto millisOf = [](const auto& item) { return dueAt(item, Moment::Kind::Millis); };
    auto plainFrame = [](const auto& item) { return std::optional<uint64_t>(item.frame); };
    frameKeys_.due = scheduleOf(options_.keys, frameOf);
    timedKeys_.due = scheduleOf(options_.keys, millisOf);
    frameSnapshots_.due = scheduleOf(options_.snapshots, frameOf);
    timedSnapshots_.due = scheduleOf(options_.snapshots, millisOf);
    mouse_.due = scheduleOf(options_.mouse, plainFrame);
    serial_.due = scheduleOf(options_.serial, plainFrame);
}

void HeadlessHost::attach(pc::Machine& machine) {
    machine_ = &machine;
    machine.clock.setStartDate(kStartDate);
    machine.clock.setStartTimeOfDay(kStartTimeOfDayMs);
    machine.clock.setStartSeconds(secondsSince1970(kStartDate, kStartTimeOfDayMs));
    machine.mouse.setInstalled(!options_.noMouse);
    machine.mouse.moveTo(0, 0);
    machine.mouse.setButtons(0);
    runFrame();
}

// The events of the frame that has just begun; the snapshots of frame 0 wait
// for the screen as it stands before the first flip.
void HeadlessHost::runFrame() {
    pc::Machine& m = *machine_;
    frameKeys_.runUpTo(frame_, [&](size_t i) { pressKey(options_.keys[i]); });
    if (options_.lastFrame && frame_ >= *options_.lastFrame) {
        m.keyboard.setShiftFlags(0);
        m.keyboard.press(bios::kEscapeKeyWord);
    }
    mouse_.runUpTo(frame_, [&](size_t i) {
        const ScriptedMouse& mouse = options_.mouse[i];
        m.mouse.moveTo(mouse.x, mouse.y);
        m.mouse.setButtons(mouse.buttons);
    });
    serial_.runUpTo(frame_, [&](size_t i) {
        for (uint8_t c : kSerialCharacters) m.serial.receive(options_.serial[i].port, c);
    });
    if (frame_ > 0)
        frameSnapshots_.runUpTo(frame_,
                                [&](size_t i) { takeSnapshot(options_.snapshots[i], false); });
}

void HeadlessHost::pageFlipped() {
    if (frame_ == 0)
        frameSnapshots_.runUpTo(0, [&](size_t i) { takeSnapshot(options_.snapshots[i], true); });
    ++frame_;
    record(false);
    runFrame();
}

void HeadlessHost::closeDisplay() {
    // A run that never flips a page: frame 0 is the screen as it was left.
    if (frame_ == 0)
        frameSnapshots_.runUpTo(0, [&](size_t i) { takeSnapshot(options_.snapshots[i], true); });
}

void HeadlessHost::service() {
    runTimedEvents();
}

uint64_t HeadlessHost::millis() {
    record(true);
    ++now_;
    runTimedEvents();
    return now_;
}

void HeadlessHost::delay(uint32_t ms) {
    record(true);
    now_ += ms;
    runTimedEvents();
}

bool HeadlessHost::quitRequested() const {
    return pc::endSignalled();
}

void HeadlessHost::runTimedEvents() {
    timedKeys_.runUpTo(now_, [&](size_t i) { pressKey(options_.keys[i]); });
    timedSnapshots_.runUpTo(now_, [&](size_t i) { takeSnapshot(options_.snapshots[i], false); });
}

// The key's Shift, Ctrl and Alt stay held until the next scripted key, so
// that the program sees them when it asks for the shift flags.
void HeadlessHost::pressKey(const ScriptedKey& key) {
    machine_->keyboard.setShiftFlags(key.shiftFlags);
    machine_->keyboard.press(key.keyWord);
}

void HeadlessHost::takeSnapshot(const ScriptedSnapshot& snapshot, bool beforeFirstFlip) {
    // Until the first flip the display shows the page at start address 0,
    // where every mode set leaves it; the flip may already have moved it.
    const uint16_t start = beforeFirstFlip ? 0 : machine_->vga.startAddress();
    std::string error;
    if (!writeSnapshot(machine_->vga, start, snapshot.file, error)) {
        std::fprintf(stderr, "yulemere: %s\n", error.c_str());
        snapshotFailed_ = true;
    }
}

// Each frame is a picture of the clip, and the shown page drawn on between
// flips (the title screen) is one whenever the program waits or reads the
// clock.
void HeadlessHost::record(bool onlyChanged) {
    if (!recording_) return;
    const pc::PageChanges& changes = recorded_.update(machine_->vga);
    if (onlyChanged && !changes.any()) return;
    recording_->take(recorded_.pixels(), recorded_.lines(), now_);
}

bool HeadlessHost::finish() {
    bool complete = !snapshotFailed_;
    if (recording_) {
        record(true);
        complete = recording_->finish(now_) && complete;
    }
    for (const Schedule* schedule : {&frameSnapshots_, &timedSnapshots_}) {
        for (size_t k = schedule->next; k < schedule->due.size(); ++k) {
            const ScriptedSnapshot& s = options_.snapshots[schedule->due[k].second];
            std::fprintf(stderr,
                         "yulemere: no snapshot %s: the run ended at frame %llu, millisecond "
                         "%llu, before %s\n",
                         s.file.c_str(), static_cast<unsigned long long>(frame_),
                         static_cast<unsigned long long>(now_), describe(s.when).c_str());
            complete = false;
        }
    }
    return complete;
}

}  // namespace hosts
