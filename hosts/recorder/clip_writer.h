// What turns the pictures of a run into a clip's bytes, written to a file
// as they come: one kind per format (gif_clip.h, video_clip.h). Each runs on
// the recording's own thread; none of their libraries' types leave them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "hosts/recorder/record_options.h"

namespace hosts {

// A picture of the run, as the display showed it from ms on.
struct ClipPicture {
    std::vector<uint32_t> pixels;  // 0xAARRGGBB, kWidth x lines
    int lines = 0;
    uint64_t ms = 0;

    static constexpr int kWidth = 640;
};

// The clip's file as the encoders write it: each write whole, the cause of
// the first failure kept (a full disk: ENOSPC).
struct ClipFile {
    int fd;
    int error = 0;
    bool write(const uint8_t* bytes, size_t count);
};

class ClipWriter {
  public:
    virtual ~ClipWriter() = default;
    // False, with why, when the clip cannot go on (the file could not be
    // written).
    virtual bool add(const ClipPicture& picture, std::string& why) = 0;
    // The run ended at endMs: the last picture and the file's end.
    virtual bool finish(uint64_t endMs, std::string& why) = 0;
};

// The writer of format (size: a video's) into fd, open for writing and
// seeking, at its start. Nothing, with why, when the encoder cannot start or
// this build has none for the format.
std::unique_ptr<ClipWriter> makeClipWriter(int fd, ClipFormat format, ClipSize size,
                                           std::string& why);
// The GIF's, in the builds that have giflib.
std::unique_ptr<ClipWriter> makeGifWriter(int fd);

// The videos' writer is in a module of its own, loaded when a video is
// recorded (clip_writer.cpp): this function of it, by this name, makes one
// (nothing, with why, when the encoder cannot start).
inline constexpr const char* kVideoModuleName = "yulemere-video.so";
inline constexpr const char* kVideoWriterMakerName = "yulemere_make_video_writer";
using VideoWriterMaker = ClipWriter* (*)(int fd, ClipFormat format, ClipSize size,
                                         std::string& why);

}  // namespace hosts
