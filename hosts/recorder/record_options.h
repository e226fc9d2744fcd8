// The options of a recording, which the headless and the window hosts both
// take: --record=FILE, whose extension picks the format, and --record-size
// for the videos.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cli/option_parsing.h"

namespace hosts {

enum class ClipFormat {
    Gif,   // the program's own pixels and colours, at the picture's size
    WebM,  // VP9, scaled
    Mp4,   // H.264, scaled
};

struct ClipFormatInfo {
    ClipFormat format;
    std::string_view extension;  // with its dot, as the file name ends
    std::string_view library;    // what the build needs for it
    bool scaled;                 // a video: --record-size applies
    bool built;                  // this build has that library
};

// Every format, in the order the usage text and the messages name them.
std::span<const ClipFormatInfo> clipFormats();

struct ClipSize {
    int width = 1280;
    int height = 960;
};

struct RecordOptions {
    std::optional<std::string> file;  // --record: nothing, no recording
    ClipFormat format = ClipFormat::Gif;
    std::optional<ClipSize> size;  // --record-size, for a video

    ClipSize videoSize() const { return size.value_or(ClipSize{}); }
};

// The options' names, values, usage lines and readers.
extern const cli::OptionTable<RecordOptions> kRecordOptions;

// After all options are read: --record-size without a video to scale. The
// message, or nothing when they agree.
std::optional<std::string> recordOptionsConflict(const RecordOptions& options);

}  // namespace hosts
