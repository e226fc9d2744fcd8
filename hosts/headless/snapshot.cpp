#include "hosts/headless/snapshot.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "pc/unique_file.h"

namespace hosts {

namespace {

// Where the picture goes: the path itself, or the file a link there points
// to, so that the link stays. Anything but a regular file (a device, a FIFO,
// a directory, a link to nothing) is refused: renaming over it would put a
// picture in its place.
bool snapshotTarget(const std::string& path, std::string& target, std::string& error) {
    target = path;
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0) return true;  // a new file
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        error = "cannot write snapshot " + path + ": not a regular file";
        return false;
    }
    if (S_ISLNK(link.st_mode)) {
        std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                             &std::free);
        if (resolved) target = resolved.get();
    }
    return true;
}

// The picture as PNG bytes; empty, with the reason, when libpng cannot make it.
std::vector<uint8_t> encodePng(const std::vector<uint8_t>& rgb, int width, int height,
                               std::string& why) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    std::vector<uint8_t> bytes;
    if (png_image_write_get_memory_size(image, size, 0, rgb.data(), 0, nullptr)) {
        bytes.resize(size);
        if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, rgb.data(), 0, nullptr))
            bytes.clear();
        bytes.resize(bytes.empty() ? 0 : size);
    }
    if (bytes.empty()) why = image.message;
    png_image_free(&image);
    return bytes;
}

}  // namespace

bool writeSnapshot(const pc::Vga& vga, uint16_t pageStart, const std::string& path,
                   std::string& error) {
    // Text mode shows nothing of the planes: a black 640 x 350 picture.
    const int width = pc::Vga::kWidth, height = vga.graphics() ? vga.height() : 350;
    std::vector<uint32_t> pixels(size_t(width) * height);
    vga.renderPage(pageStart, pixels.data());
    std::vector<uint8_t> rgb(pixels.size() * 3);
    for (size_t i = 0; i < pixels.size(); ++i) {
        rgb[3 * i] = uint8_t(pixels[i] >> 16);
        rgb[3 * i + 1] = uint8_t(pixels[i] >> 8);
        rgb[3 * i + 2] = uint8_t(pixels[i]);
    }

    std::string target;
    if (!snapshotTarget(path, target, error)) return false;
    std::string why;
    const std::vector<uint8_t> png = encodePng(rgb, width, height, why);
    if (png.empty()) {
        error = "cannot write snapshot " + path + ": " + why;
        return false;
    }
    // Written beside the target and renamed over it only when whole: a
    // failure leaves what stood at the path as it was and removes only the
    // file this run made. What killed runs left there goes first.
    const std::string stem = target + ".tmp";
    pc::removeLeftUniqueFiles(stem);
    pc::UniqueFile temporary = pc::createUniqueFile(stem);
    struct stat existing {};
    if (temporary.isOpen() && ::stat(target.c_str(), &existing) == 0)
        temporary.setMode(existing.st_mode);
    const std::string_view bytes(reinterpret_cast<const char*>(png.data()), png.size());
    if (temporary.isOpen() && temporary.commitOver(bytes, target)) return true;
    error = "cannot write snapshot " + path + ": " + std::strerror(errno);
    return false;
}

}  // namespace hosts
