#include "hosts/recorder/clip_writer.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

namespace hosts {

namespace {

#ifdef YULEMERE_RECORDS_VIDEO
// FFmpeg's libraries bring a hundred shared libraries with them: they are
// loaded with the video module when a video is recorded, not at every start.
// The module stands beside the program (a build, a portable copy) or where
// an installed copy's is, by the path from the program's folder.
std::unique_ptr<ClipWriter> loadVideoWriter(int fd, ClipFormat format, ClipSize size,
                                            std::string& why) {
    char own[PATH_MAX] = {};
    const ssize_t length = ::readlink("/proc/self/exe", own, sizeof own - 1);
    std::string folder = length > 0 ? std::string(own, size_t(length)) : std::string();
    folder = folder.substr(0, folder.rfind('/') + 1);
    void* module = nullptr;
    std::string failure;  // the installed copy's, the last looked for
    for (const std::string& path :
         {folder + kVideoModuleName, folder + YULEMERE_VIDEO_MODULE_FROM_PROGRAM}) {
        module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module) break;
        failure = ::dlerror();
    }
    if (!module) {
        why = "no video encoder: " + failure;
        return nullptr;
    }
    // The module is kept to the end of the process: its writer lives as long.
    const auto make = reinterpret_cast<VideoWriterMaker>(::dlsym(module, kVideoWriterMakerName));
    if (!make) {
        why = "no video encoder in its module: " + std::string(::dlerror());
        return nullptr;
    }
    return std::unique_ptr<ClipWriter>(make(fd, format, size, why));
}
#endif

}  // namespace

std::unique_ptr<ClipWriter> makeClipWriter(int fd, ClipFormat format, ClipSize size,
                                           std::string& why) {
    switch (format) {
        case ClipFormat::Gif:
#ifdef YULEMERE_RECORDS_GIF
            return makeGifWriter(fd);
#else
            break;
#endif
        case ClipFormat::WebM:
        case ClipFormat::Mp4:
#ifdef YULEMERE_RECORDS_VIDEO
            return loadVideoWriter(fd, format, size, why);
#else
            break;
#endif
    }
    (void)fd;
    (void)size;
    why = "this build has no encoder for it";
    return nullptr;
}

}  // namespace hosts
