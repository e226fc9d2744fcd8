/*
 * Turns finished clips into data that tests can compare. A GIF is decoded with giflib into
 * full-screen RGB frames, each painted over the one before, together with its loop mark and each
 * frame's rectangle and delay. A video is handed to ffprobe, whose key=value lines become a map.
 * Failure shows as an empty optional with an error text for the GIF, and as an empty map for the
 * video.
 */
#include "clip_support.h"

#include <gif_lib.h>

#include <cstring>
#include <sstream>

#include "support/program_run.h"
#include "support/temp_dir.h"

namespace e2e {

namespace {

bool isLoopBlock(const ExtensionBlock* blocks, int count) {
    // The block after the identifier must exist too, since it carries the loop data; an identifier
    // in last place does not count. The loop count itself is not read.
    for (int i = 0; i + 1 < count; ++i)
        if (blocks[i].Function == APPLICATION_EXT_FUNC_CODE && blocks[i].ByteCount == 11 &&
            std::memcmp(blocks[i].Bytes, "NETSCAPE2.0", 11) == 0)
            return true;
    return false;
}

}  // namespace

std::optional<DecodedGif> decodeGif(const std::filesystem::path& file, std::string& error) {
    int code = 0;
    GifFileType* gif = DGifOpenFileName(file.c_str(), &code);
    if (!gif) {
        error = GifErrorString(code);
        return std::nullopt;
    }
    std::optional<DecodedGif> decoded;
    if (DGifSlurp(gif) != GIF_OK) {
        error = GifErrorString(gif->Error);
    } else {
        DecodedGif clip;
        clip.width = gif->SWidth;
        clip.height = gif->SHeight;
        clip.loops = isLoopBlock(gif->ExtensionBlocks, gif->ExtensionBlockCount);
        // Declared outside the frame loop, so pixels that a frame leaves out keep the colour of
        // earlier frames. It starts black.
        test_support::RgbImage screen{clip.width, clip.height,
                                      std::vector<uint8_t>(size_t(clip.width) * clip.height * 3)};
        for (int i = 0; i < gif->ImageCount; ++i) {
            const SavedImage& image = gif->SavedImages[i];
            clip.loops =
                clip.loops || isLoopBlock(image.ExtensionBlocks, image.ExtensionBlockCount);
            GraphicsControlBlock control{};
            // Stays in force when the image has no control block. Left at 0, it would make palette
            // entry 0 transparent.
            control.TransparentColor = NO_TRANSPARENT_COLOR;
            DGifSavedExtensionToGCB(gif, i, &control);
            const GifImageDesc& d = image.ImageDesc;
            // An image's own colour map takes precedence over the file's shared one.
            const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
            for (int y = 0; y < d.Height; ++y)
                for (int x = 0; x < d.Width; ++x) {
                    const int index = image.RasterBits[size_t(y) * d.Width + x];
                    if (index == control.TransparentColor || !map || index >= map->ColorCount)
                        continue;
                    uint8_t* p = &screen.rgb[(size_t(d.Top + y) * clip.width + d.Left + x) * 3];
                    p[0] = map->Colors[index].Red;
                    p[1] = map->Colors[index].Green;
                    p[2] = map->Colors[index].Blue;
                }
            // The frame gets its own copy of the whole screen, while the rectangle tells which
            // part this image covered. The delay is in hundredths of a second.
            clip.frames.push_back(
                GifFrame{screen, d.Left, d.Top, d.Width, d.Height, control.DelayTime});
        }
        decoded = std::move(clip);
    }
    // Reached after a failed read as well, so the handle is released on both paths. The error text
    // was taken from gif before this call frees it.
    DGifCloseFile(gif, &code);
    return decoded;
}

std::map<std::string, std::string> probeVideo(const std::filesystem::path& file) {
    test_support::TempDir out("yulemere-probe-");
    test_support::RunResult run = test_support::runProcess(
        "ffprobe",
        {"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
         "stream=codec_name,width,height,nb_read_frames:format=duration", "-of",
         "default=noprint_wrappers=1", file.string()},
        test_support::environmentWith({}), out.path(), out.path(), 120);
    std::map<std::string, std::string> entries;
    if (run.exitStatus != 0) return entries;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        // Splits at the first '=', so a value may contain more of them; lines without one are
        // skipped.
        const size_t equals = line.find('=');
        if (equals != std::string::npos) entries[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return entries;
}

}  // namespace e2e
