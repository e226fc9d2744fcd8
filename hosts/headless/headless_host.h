// The headless host: no window and no sound, a virtual clock, and a script
// of keys, mouse positions, serial characters and snapshots. The same
// options always give the same run: nothing here waits in real time or
// reads the real clock.
//
// The clock moves only when the program waits (delay) and by one
// millisecond at every read, so that busy waits end. A frame is one page
// flip; frame 0 is the start of the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "hosts/headless/headless_options.h"
#include "hosts/recorder/recording.h"
#include "pc/host.h"
#include "pc/shown_picture.h"

namespace hosts {

class HeadlessHost : public pc::Host {
  public:
    // With a recording, every frame's picture goes to it (and the shown
    // page whenever the program waits or reads the clock with it changed).
    explicit HeadlessHost(HeadlessOptions options, Recording* recording = nullptr);

    // Frame 0 happens here: its keys, mouse and serial characters are in
    // place before the program starts.
    void attach(pc::Machine& machine) override;
    bool openDisplay() override { return true; }
    void closeDisplay() override;
    void pageFlipped() override;
    void service() override;
    uint64_t millis() override;
    void delay(uint32_t ms) override;
    void speaker(uint32_t) override {}
    // A signal: the run ends in order, as on ESC.
    bool quitRequested() const override;

    uint64_t frame() const { return frame_; }
    uint64_t now() const { return now_; }

    // At the end of the run: reports on stderr every snapshot that was never
    // taken, and finishes the recording. False when a snapshot is missing or
    // could not be written, or the recording failed.
    bool finish();

  private:
    // Entries of one kind of event, in the order they fall due.
    struct Schedule {
        std::vector<std::pair<uint64_t, size_t>> due;  // (frame or ms, index), stable order
        size_t next = 0;
        template <typename Apply>
        void runUpTo(uint64_t moment, Apply apply);
    };

    void runFrame();
    void runTimedEvents();
    void pressKey(const ScriptedKey& key);
    void takeSnapshot(const ScriptedSnapshot& snapshot, bool beforeFirstFlip);
    void record(bool onlyChanged);

    HeadlessOptions options_;
    pc::Machine* machine_ = nullptr;
    uint64_t frame_ = 0;
    uint64_t now_ = 0;
    Schedule frameKeys_, timedKeys_, frameSnapshots_, timedSnapshots_, mouse_, serial_;
    bool snapshotFailed_ = false;
    Recording* recording_;
    pc::ShownPicture recorded_;  // the shown page as the recording last took it
};

}  // namespace hosts
