// Recording a run (--record) through the real program, headless: the GIF's
// pictures against the snapshots of the same frames, the videos read back
// by ffprobe, and a file that cannot be made, before or during the run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "clip_support.h"
#include "loop_support.h"
#include "support/files.h"
#include "x_test_support.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using test_support::readFile;

// --frames=N ends the run after N + 1 page flips. Before the first, the
// display shows the mode's blank page for half a second and then the scene
// drawn on it: the clip holds N + 3 pictures.
constexpr int kLastFrame = 278;
constexpr int kPictures = kLastFrame + 2;
const std::string kFramesOption = "--frames=" + std::to_string(kLastFrame - 1);

// A run of the scene, title off, with the options added.
RunResult recordedRun(const ProgramDir& dir, const std::vector<std::string>& more) {
    dir.addVideoModule();
    dir.writeSettings(settingsWith({{"title", "n"}}));
    std::vector<std::string> args = headlessArgs();
    args.push_back(kFramesOption);
    args.insert(args.end(), more.begin(), more.end());
    return dir.run(args);
}

std::vector<std::string> filesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

TEST(RecordGif, EachPictureIsTheProgramsOwnAndTheLastIsTheLastFrame) {
    ProgramDir dir;
    const fs::path clip = dir.path() / "clip.gif", last = dir.path() / "last.png";
    std::vector<fs::path> middle;
    // Frames of the middle of the run: pictures left out fall between kept
    // ones, never two in a row at this pace, and a kept one is exact.
    std::vector<std::string> more = {
        "--record=" + clip.string(),
        "--snapshot=" + std::to_string(kLastFrame) + ":" + last.string()};
    for (int frame : {100, 101, 102}) {
        middle.push_back(dir.path() / ("frame" + std::to_string(frame) + ".png"));
        more.push_back("--snapshot=" + std::to_string(frame) + ":" + middle.back().string());
    }
    RunResult run = recordedRun(dir, more);
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.err, "");
    std::string error;
    std::optional<DecodedGif> gif = decodeGif(clip, error);
    ASSERT_TRUE(gif) << error;
    EXPECT_EQ(gif->width, 640);
    EXPECT_EQ(gif->height, 350);
    EXPECT_TRUE(gif->loops);
    ASSERT_GT(gif->frames.size(), 50u);

    EXPECT_TRUE(gif->frames.back().picture.rgb == readSnapshot(last).rgb)
        << "the last picture is not the run's last frame";
    int kept = 0;
    for (const fs::path& shot : middle) {
        const RgbImage frame = readSnapshot(shot);
        for (const GifFrame& f : gif->frames) kept += f.picture.rgb == frame.rgb ? 1 : 0;
    }
    EXPECT_GE(kept, 1) << "none of frames 100 to 102 is in the clip";
    EXPECT_LE(kept, 2) << "three frames 8 ms apart, all kept";

    // Played at the run's pace: the pictures from the first (1 ms) to the
    // last frame (500 ms of the start, then 8 ms a frame) take as long as
    // the run did, each at least the 2/100 s viewers keep.
    int played = 0;
    int smallest = 1000;
    for (size_t i = 0; i + 1 < gif->frames.size(); ++i) {
        played += gif->frames[i].delay;
        smallest = std::min(smallest, gif->frames[i].delay);
    }
    EXPECT_GE(smallest, 2);
    EXPECT_GE(gif->frames.back().delay, 2);
    // (The last frame, when it comes sooner than that after the one before,
    // starts as much later.)
    EXPECT_NEAR(played, (500 + (kLastFrame - 1) * 8) / 10, 2);
    // The first picture is whole; after it each frame holds the rectangle
    // around what changed (a pixel when nothing did), no more.
    EXPECT_EQ(gif->frames.front().width * gif->frames.front().height, 640 * 350);
    for (size_t i = 1; i < gif->frames.size(); ++i) {
        const RgbImage &before = gif->frames[i - 1].picture, &now = gif->frames[i].picture;
        int left = 640, top = 350, right = 0, bottom = 0;
        for (int y = 0; y < 350; ++y)
            for (int x = 0; x < 640; ++x)
                if (before.pixel(x, y) != now.pixel(x, y)) {
                    left = std::min(left, x), right = std::max(right, x + 1);
                    top = std::min(top, y), bottom = std::max(bottom, y + 1);
                }
        if (right == 0) left = top = 0, right = bottom = 1;
        const GifFrame& f = gif->frames[i];
        EXPECT_EQ((std::vector<int>{f.left, f.top, f.width, f.height}),
                  (std::vector<int>{left, top, right - left, bottom - top}))
            << "picture " << i;
    }
}

// The title screen's taller mode gives the GIF its height: the scene's
// pictures after it stand at the top, black below.
TEST(RecordGif, TheTitleScreenIsInTheClipAtItsOwnHeight) {
    ProgramDir dir;
    dir.writeSettings(settingsWith({{"title", "y"}}));
    const fs::path clip = dir.path() / "clip.gif", title = dir.path() / "title.png",
                   last = dir.path() / "last.png";
    std::vector<std::string> args = headlessArgs();
    for (const std::string& more :
         {std::string("--frames=20"), "--record=" + clip.string(),
          "--snapshot=@2000:" + title.string(), "--snapshot=21:" + last.string()})
        args.push_back(more);
    RunResult run = dir.run(args);
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    std::string error;
    std::optional<DecodedGif> gif = decodeGif(clip, error);
    ASSERT_TRUE(gif) << error;
    EXPECT_EQ(gif->height, 480);
    const RgbImage titleScreen = readSnapshot(title);
    ASSERT_EQ(titleScreen.height, 480);
    bool titleShown = false;
    for (const GifFrame& frame : gif->frames)
        titleShown = titleShown || frame.picture.rgb == titleScreen.rgb;
    EXPECT_TRUE(titleShown) << "no picture of the title screen";
    const RgbImage lastFrame = readSnapshot(last), &end = gif->frames.back().picture;
    ASSERT_EQ(lastFrame.height, 350);
    int differing = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            differing += end.pixel(x, y) != (y < 350 ? lastFrame.pixel(x, y) : 0u);
    EXPECT_EQ(differing, 0);
}

// The same options give the same clip, byte for byte.
TEST(RecordVideo, EveryPictureIsAFrameAtTheSizeAskedTheSameEachTime) {
    if (!findTool("ffprobe")) GTEST_SKIP() << "ffprobe is not installed";
    struct Case {
        const char* file;
        std::vector<std::string> more;
        const char* codec;
        const char* width;
        const char* height;
    };
    for (const Case& c :
         {Case{"clip.webm", {}, "vp9", "1280", "960"}, Case{"clip.mp4", {}, "h264", "1280", "960"},
          Case{"small.webm", {"--record-size=640x480"}, "vp9", "640", "480"}}) {
        SCOPED_TRACE(c.file);
        std::optional<std::string> first;
        for (int round = 0; round < 2; ++round) {
            ProgramDir dir;
            const fs::path clip = dir.path() / c.file;
            std::vector<std::string> more = c.more;
            more.push_back("--record=" + clip.string());
            RunResult run = recordedRun(dir, more);
            ASSERT_EQ(run.exitStatus, 0) << run.err;
            EXPECT_EQ(run.err, "");
            std::map<std::string, std::string> probe = probeVideo(clip);
            EXPECT_EQ(probe["codec_name"], c.codec);
            EXPECT_EQ(probe["width"], c.width);
            EXPECT_EQ(probe["height"], c.height);
            EXPECT_EQ(probe["nb_read_frames"], std::to_string(kPictures));
            // From the first picture to the last frame, at the run's pace.
            EXPECT_NEAR(std::stod(probe["duration"].empty() ? "0" : probe["duration"]),
                        (500 + (kLastFrame - 1) * 8) / 1000.0, 0.05);
            std::optional<std::string> bytes = readFile(clip);
            ASSERT_TRUE(bytes);
            if (first)
                EXPECT_TRUE(*first == *bytes) << "a second run made another clip";
            else
                first = bytes;
        }
    }
}

// Refused before the run: nothing is drawn, nothing is left in the folder.
TEST(Record, AFileThatCannotBeMadeIsRefusedBeforeTheRun) {
    struct Case {
        const char* name;
        std::string record;  // under the clips' folder
        int status;
        std::string message;
    };
    for (const Case& c : {
             Case{"an unknown extension", "clip.avi", 2,
                  "not a file name ending in .gif, .webm, .mp4"},
             Case{"a missing folder", "nowhere/clip.gif", 1,
                  "nowhere/clip.gif: No such file or directory"},
             Case{"a folder", "folder.webm", 1, "folder.webm: not a regular file"},
         }) {
        SCOPED_TRACE(c.name);
        ProgramDir dir;
        const fs::path clips = dir.path() / "clips";
        fs::create_directories(clips / "folder.webm");
        const fs::path shot = dir.path() / "shot.png";
        RunResult run = recordedRun(
            dir, {"--record=" + (clips / c.record).string(), "--snapshot=1:" + shot.string()});
        EXPECT_EQ(run.exitStatus, c.status);
        EXPECT_NE(run.err.find("yulemere: --record: "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), c.status == 2 ? 2 : 1)
            << run.err;
        EXPECT_FALSE(fs::exists(shot)) << "the run went on";
        EXPECT_EQ(filesIn(clips), std::vector<std::string>{"folder.webm"});
    }
}

// A disk that fills under the clip: one line says so, the run goes on to
// its end (its last snapshot is written elsewhere), and the file that stood
// under the name is as it was, with nothing beside it.
TEST(Record, AFullDiskStopsTheRecordingAndTheRunGoesOn) {
    if (::geteuid() != 0) GTEST_SKIP() << "a tmpfs of its own needs root";
    if (!findTool("unshare")) GTEST_SKIP() << "unshare is not installed";
    for (const char* name : {"clip.gif", "clip.webm", "clip.mp4"}) {
        SCOPED_TRACE(name);
        ProgramDir dir;
        dir.addVideoModule();
        dir.writeSettings(settingsWith({{"title", "n"}}));
        const fs::path disk = dir.path() / "disk", shot = dir.path() / "last.png";
        fs::create_directories(disk);
        // In a mount namespace of the run's own: a disk of 48 KiB, the
        // earlier clip on it, the run, and what the disk holds afterwards.
        std::vector<std::string> args = {
            "unshare",
            "-m",
            "--propagation",
            "private",
            "sh",
            "-c",
            "disk=$1 clip=$2; shift 2; mount -t tmpfs -o size=48k none \"$disk\" && "
            "printf old > \"$disk/$clip\" && \"$@\"; status=$?; ls -A \"$disk\"; "
            "cat \"$disk/$clip\"; exit $status",
            "sh",
            disk.string(),
            name,
            dir.program().string()};
        for (const std::string& a : headlessArgs()) args.push_back(a);
        args.push_back(kFramesOption);
        args.push_back("--record=" + (disk / name).string());
        args.push_back("--snapshot=" + std::to_string(kLastFrame) + ":" + shot.string());
        RunResult run = test_support::runProcess("unshare", args, test_support::environmentWith({}),
                                                 dir.path(), dir.path(), 120);
        EXPECT_EQ(run.exitStatus, 1) << run.err;
        EXPECT_EQ(run.err, "yulemere: --record: " + (disk / name).string() +
                               " not written: No space left on device\n");
        EXPECT_TRUE(fs::exists(shot)) << "the run did not go on to its end";
        EXPECT_EQ(run.out, std::string(name) + "\nold");
    }
}

}  // namespace
}  // namespace e2e
