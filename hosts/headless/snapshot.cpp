#include "hosts/headless/snapshot.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "pc/unique_file.h"

namespace hosts {

namespace {

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

// Where the picture goes: the path itself, or the file a link there points
// to, so that the link stays. Anything but a regular file (a device, a FIFO,
// a directory) is refused: renaming over it would put a picture in its place.
bool snapshotTarget(const std::string& path, std::string& target, std::string& error) {
    target = path;
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return true;  // a new file (or a dangling link)
    if (!S_ISREG(status.st_mode)) {
        error = "cannot write snapshot " + path + ": not a regular file";
        return false;
    }
    struct stat link {};
    if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                             &std::free);
        if (resolved) target = resolved.get();
    }
    return true;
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
    // Written beside the target and renamed over it only when whole: a
    // failure leaves what stood at the path as it was and removes only the
    // file this run made.
    struct stat existing {};
    const bool replacing = ::stat(target.c_str(), &existing) == 0;
    pc::UniqueFile temporary = pc::createUniqueFile(target + ".tmp");
    if (temporary.fd < 0) {
        error = "cannot write snapshot " + path + ": " + std::strerror(errno);
        return false;
    }
    if (replacing) ::fchmod(temporary.fd, existing.st_mode & 07777);
    std::unique_ptr<FILE, FileCloser> file(::fdopen(temporary.fd, "wb"));
    if (!file) {
        error = "cannot write snapshot " + path + ": " + std::strerror(errno);
        ::close(temporary.fd);
        ::unlink(temporary.path.c_str());
        return false;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGB;
    bool written = png_image_write_to_stdio(&image, file.get(), 0, rgb.data(), 0, nullptr) != 0;
    if (!written) error = "cannot write snapshot " + path + ": " + image.message;
    png_image_free(&image);
    if (written && (std::fflush(file.get()) != 0 || ::fsync(fileno(file.get())) != 0)) {
        error = "cannot write snapshot " + path + ": " + std::strerror(errno);
        written = false;
    }
    if (std::fclose(file.release()) != 0 && written) {
        error = "cannot write snapshot " + path + ": " + std::strerror(errno);
        written = false;
    }
    if (written && ::rename(temporary.path.c_str(), target.c_str()) != 0) {
        error = "cannot write snapshot " + path + ": " + std::strerror(errno);
        written = false;
    }
    if (!written) ::unlink(temporary.path.c_str());
    return written;
}

}  // namespace hosts
