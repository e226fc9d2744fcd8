/*
 * Passes a host's pictures to a worker thread through a bounded queue and puts the finished clip
 * in place. take copies pictures into the queue, run hands them to the ClipWriter, and finish lets
 * the worker drain the queue and joins it before closing the clip and committing the temporary
 * file. The mutex guards the queue, the spare buffers and the ending flag; one condition variable
 * wakes both sides. The calls go in the order start, take as often as needed, then finish once.
 */
#include "hosts/recorder/recording.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "hosts/recorder/clip_writer.h"
#include "pc/unique_file.h"

namespace hosts {

namespace {

// Pictures waiting for the encoder: a second's worth at a window's pace
// evens out its slower frames (key frames) without much memory.
constexpr size_t kQueueLength = 60;

}  // namespace

struct Recording::Impl {
    void run();
    void fail(const std::string& why);

    std::string file;    // as the user named it
    std::string target;  // where it goes (a link's file)
    WhenBehind whenBehind = WhenBehind::Wait;
    // Declared before writer, and so destroyed after it: the writer works on this file's
    // descriptor, and GifClip's destructor still calls EGifCloseFile, which may write.
    pc::UniqueFile temporary;
    std::unique_ptr<ClipWriter> writer;

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<ClipPicture> queue;
    std::vector<ClipPicture> spare;  // done with, for the next pictures
    bool ending = false;
    std::atomic<bool> failed{false};
    uint64_t skipped = 0;
    uint64_t lastMs = 0;
    std::thread worker;
};

void Recording::Impl::fail(const std::string& why) {
    std::fprintf(stderr, "yulemere: --record: %s not written: %s\n", file.c_str(), why.c_str());
    failed = true;
}

// The encoder's thread: each picture in turn, until the run ends.
void Recording::Impl::run() {
    std::unique_lock lock(mutex);
    for (;;) {
        changed.wait(lock, [&] { return ending || !queue.empty(); });
        // The queue is tested rather than ending, so pictures still waiting when the run ends are
        // encoded before the thread returns.
        if (queue.empty()) return;
        ClipPicture picture = std::move(queue.front());
        queue.pop_front();
        changed.notify_all();
        lock.unlock();
        std::string why;
        // After a failure the writer is gone, but pictures are still taken off the queue, so a
        // take that waits for room is released.
        if (!failed && !writer->add(picture, why)) {
            // What was written goes at once; the run goes on unrecorded.
            fail(why);
            writer.reset();
            temporary = pc::UniqueFile();
        }
        lock.lock();
        spare.push_back(std::move(picture));
    }
}

Recording::Recording(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Without a finish the worker still works through the queue and is joined, as destroying a
// joinable std::thread ends the program. Nothing is committed to target.
Recording::~Recording() {
    if (!impl_->worker.joinable()) return;
    {
        std::lock_guard lock(impl_->mutex);
        impl_->ending = true;
    }
    impl_->changed.notify_all();
    impl_->worker.join();
}

std::unique_ptr<Recording> Recording::start(const RecordOptions& options, WhenBehind whenBehind,
                                            std::string& error) {
    auto impl = std::make_unique<Impl>();
    impl->file = options.file.value_or("");
    impl->whenBehind = whenBehind;
    auto refuse = [&](const std::string& why) {
        error = "--record: cannot write " + impl->file + ": " + why;
        return nullptr;
    };
    if (!pc::replacementTarget(impl->file, impl->target)) return refuse("not a regular file");
    impl->temporary = pc::createReplacementOf(impl->target);
    if (!impl->temporary.isOpen()) return refuse(std::strerror(errno));
    std::string why;
    impl->writer = makeClipWriter(impl->temporary.fd(), options.format, options.videoSize(), why);
    if (!impl->writer) return refuse(why);
    // The worker keeps a plain reference to the Impl, which stays at its heap address when the
    // unique_ptr moves. The thread starts last, once the writer is ready.
    Impl& started = *impl;
    std::unique_ptr<Recording> recording(new Recording(std::move(impl)));
    started.worker = std::thread([&started] { started.run(); });
    return recording;
}

void Recording::take(const uint32_t* pixels, int lines, uint64_t ms) {
    Impl& r = *impl_;
    // Text mode, before the graphics start and after they end, shows
    // nothing of the planes: the clip is the run's pictures.
    if (r.failed || lines <= 0) return;
    std::unique_lock lock(r.mutex);
    if (r.queue.size() >= kQueueLength) {
        if (r.whenBehind == WhenBehind::Skip) {
            ++r.skipped;
            return;
        }
        r.changed.wait(lock, [&] { return r.queue.size() < kQueueLength; });
    }
    ClipPicture picture;
    if (!r.spare.empty()) {
        picture = std::move(r.spare.back());
        r.spare.pop_back();
    }
    // The pixels are copied without the lock so that the worker is not held up meanwhile. This
    // counts on a single thread calling take: lastMs has no other protection.
    lock.unlock();
    picture.pixels.assign(pixels, pixels + size_t(ClipPicture::kWidth) * size_t(lines));
    picture.lines = lines;
    // Times never run backwards in the clip: 100 followed by 90 is stored as 100.
    r.lastMs = std::max(r.lastMs, ms);
    picture.ms = r.lastMs;
    lock.lock();
    r.queue.push_back(std::move(picture));
    r.changed.notify_all();
}

bool Recording::finish(uint64_t ms) {
    Impl& r = *impl_;
    if (r.worker.joinable()) {
        {
            std::lock_guard lock(r.mutex);
            r.ending = true;
        }
        r.changed.notify_all();
        r.worker.join();
    }
    // After the join no other thread touches the writer, the file or the count of skipped
    // pictures, so no lock is needed from here on.
    if (r.failed) return false;
    std::string why;
    if (!r.writer->finish(std::max(ms, r.lastMs), why)) {
        r.fail(why);
        r.writer.reset();
        r.temporary = pc::UniqueFile();
        return false;
    }
    r.writer.reset();
    if (!r.temporary.commitWritten(r.target)) {
        r.fail(std::strerror(errno));
        return false;
    }
    if (r.skipped > 0)
        std::fprintf(stderr, "yulemere: %s: %llu pictures left out, the encoder was behind\n",
                     r.file.c_str(), static_cast<unsigned long long>(r.skipped));
    return true;
}

}  // namespace hosts
