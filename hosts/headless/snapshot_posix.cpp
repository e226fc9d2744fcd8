#include <png.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "hosts/headless/snapshot.h"
#include "pc/unique_file.h"

namespace hosts {

namespace {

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
    if (!pc::replacementTarget(path, target)) {
        error = "cannot write snapshot " + path + ": not a regular file";
        return false;
    }
    std::string why;
    const std::vector<uint8_t> png = encodePng(rgb, width, height, why);
    if (png.empty()) {
        error = "cannot write snapshot " + path + ": " + why;
        return false;
    }
    // Written beside the target and renamed over it only when whole: a
    // failure leaves what stood at the path as it was and removes only the
    // file this run made.
    pc::UniqueFile temporary = pc::createReplacementOf(target);
    const std::string_view bytes(reinterpret_cast<const char*>(png.data()), png.size());
    if (temporary.isOpen() && temporary.commitOver(bytes, target)) return true;
    error = "cannot write snapshot " + path + ": " + std::strerror(errno);
    return false;
}

}  // namespace hosts
