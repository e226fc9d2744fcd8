/*
 * Reads and checks the two recording options against one table of formats. readRecord turns a
 * file's ending into a format, readRecordSize parses and bounds a video size, and both write into
 * the RecordOptions only once the value has passed. Whether the two fit together cannot be known
 * while either is being read, so recordOptionsConflict has to run after both. The messages list
 * their endings from the same table, so a new row reaches them too.
 */
#include "hosts/recorder/record_options.h"

namespace hosts {

namespace {

using cli::Refusal;
using cli::ValueKind;
using Read = std::optional<Refusal>;

#ifdef YULEMERE_RECORDS_GIF
constexpr bool kGifBuilt = true;
#else
constexpr bool kGifBuilt = false;
#endif
#ifdef YULEMERE_RECORDS_VIDEO
constexpr bool kVideoBuilt = true;
#else
constexpr bool kVideoBuilt = false;
#endif

// A format whose library is absent keeps its row, with built false, so that readRecord can name
// the missing library instead of treating the ending as unknown.
constexpr ClipFormatInfo kFormats[] = {
    {ClipFormat::Gif, ".gif", "giflib", false, kGifBuilt},
    {ClipFormat::WebM, ".webm", "FFmpeg's libavcodec and libavformat", true, kVideoBuilt},
    {ClipFormat::Mp4, ".mp4", "FFmpeg's libavcodec and libavformat", true, kVideoBuilt},
};

// The largest video side: what H.264's and VP9's common levels still play.
constexpr uint64_t kLargestSide = 4096;

// end must already be in lower case, as only the ASCII letters of text are folded: RUN.WebM ends
// with .webm. The length is checked first because the subtraction in the loop would wrap for a
// shorter text.
bool endsWith(std::string_view text, std::string_view end) {
    if (text.size() < end.size()) return false;
    for (size_t i = 0; i < end.size(); ++i) {
        char c = text[text.size() - end.size() + i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != end[i]) return false;
    }
    return true;
}

std::string formatList(bool builtOnly) {
    std::string list;
    for (const ClipFormatInfo& format : kFormats) {
        if (builtOnly && !format.built) continue;
        list += list.empty() ? "" : ", ";
        list += format.extension;
    }
    return list;
}

Read readRecord(std::string_view value, RecordOptions& options) {
    const std::string file(value);
    for (const ClipFormatInfo& format : kFormats) {
        // A bare ending such as .gif names no file and falls through to the refusal after the
        // loop.
        if (!endsWith(value, format.extension) || value.size() == format.extension.size()) continue;
        if (!format.built) {
            const std::string built = formatList(true);
            return Refusal{"this build records no " + std::string(format.extension) +
                               " (it was built without " + std::string(format.library) +
                               "); it records " + (built.empty() ? "nothing" : built),
                           file};
        }
        options.file = file;
        options.format = format.format;
        return std::nullopt;
    }
    return Refusal{"not a file name ending in " + formatList(false), file};
}

Read readRecordSize(std::string_view value, RecordOptions& options) {
    const std::string text(value);
    // Without an x both numbers stay empty and the first refusal below answers. 641x480 passes
    // that check and is stopped by the one for even sides.
    const size_t x = value.find_first_of("xX");
    std::optional<uint64_t> width, height;
    if (x != std::string_view::npos) {
        width = cli::parseNumber(value.substr(0, x), kLargestSide);
        height = cli::parseNumber(value.substr(x + 1), kLargestSide);
    }
    if (!width || !height || *width < 2 || *height < 2)
        return Refusal{"not a size WxH from 2x2 to 4096x4096", text};
    // The videos keep colour at half the resolution: an even size.
    if (*width % 2 != 0 || *height % 2 != 0)
        return Refusal{"a video's width and height are even", text};
    options.size = ClipSize{int(*width), int(*height)};
    return std::nullopt;
}

constexpr cli::Option<RecordOptions> kOptions[] = {
    {"record", ValueKind::Attached,
     "  --record=FILE     record the run into FILE, by its extension: .gif (the picture's\n"
     "                    own pixels), .webm (VP9) or .mp4 (H.264)\n",
     readRecord},
    {"record-size", ValueKind::Attached,
     "  --record-size=WxH the video's size, the picture scaled to it (default 1280x960)\n",
     readRecordSize},
};

}  // namespace

std::span<const ClipFormatInfo> clipFormats() {
    return kFormats;
}

constexpr cli::OptionTable<RecordOptions> kRecordOptions = kOptions;

// The file is asked about before the format: format is Gif by default, so a lone --record-size
// would otherwise reach the GIF message, which dereferences options.file.
std::optional<std::string> recordOptionsConflict(const RecordOptions& options) {
    if (!options.size) return std::nullopt;
    if (!options.file)
        return cli::optionError("record-size", {"sizes a recording: add --record", std::nullopt});
    for (const ClipFormatInfo& format : kFormats)
        if (format.format == options.format && !format.scaled)
            return cli::optionError(
                "record-size", {"a GIF keeps the picture's own size", std::string(*options.file)});
    return std::nullopt;
}

}  // namespace hosts
