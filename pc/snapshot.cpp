/*
 * Moves pictures between display memory, PNG files and RGB bytes using libpng's simplified
 * interface. Writing renders the page, drops the alpha byte and encodes the rest, and every
 * failure after the file is opened ends in removing it. Reading converts the file to the same
 * three-byte layout.
 */
#include "pc/snapshot.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace pc {

namespace {

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

}  // namespace

bool writeSnapshot(const Vga& vga, uint16_t pageStart, const std::string& path,
                   std::string& error) {
    // Text mode shows nothing of the planes: a black 640 x 350 picture.
    const int width = Vga::kWidth, height = vga.graphics() ? vga.height() : 350;
    std::vector<uint32_t> pixels(size_t(width) * height);
    vga.renderPage(pageStart, pixels.data());
    std::vector<uint8_t> rgb(pixels.size() * 3);
    for (size_t i = 0; i < pixels.size(); ++i) {
        // Pixels are 0xAARRGGBB: 0xFF55AA00 is stored as 55, AA, 00.
        rgb[3 * i] = uint8_t(pixels[i] >> 16);
        rgb[3 * i + 1] = uint8_t(pixels[i] >> 8);
        rgb[3 * i + 2] = uint8_t(pixels[i]);
    }

    std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        error = "cannot write snapshot " + path + ": " + std::strerror(errno);
        return false;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGB;
    // A row stride of 0 tells libpng that the rows are packed without padding, as rgb is.
    bool written = png_image_write_to_stdio(&image, file.get(), 0, rgb.data(), 0, nullptr) != 0;
    if (!written) error = "cannot write snapshot " + path + ": " + image.message;
    png_image_free(&image);
    // Output is buffered, so an error such as a full disk may show only when it is flushed.
    if (written && std::fflush(file.get()) != 0) {
        error = "cannot write snapshot " + path + ": " + std::strerror(errno);
        written = false;
    }
    // release() gives up ownership first, or the file would be closed twice. An earlier error
    // message is kept, since this one is set only while written still holds.
    if (std::fclose(file.release()) != 0 && written) {
        error = "cannot write snapshot " + path + ": " + std::strerror(errno);
        written = false;
    }
    if (!written) std::remove(path.c_str());
    return written;
}

bool readPng(const std::string& path, RgbImage& result, std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        error = "cannot read " + path + ": " + image.message;
        return false;
    }
    // The format must be set between the two read calls: PNG_IMAGE_SIZE depends on it, and libpng
    // converts the file's own format to it. A 640 x 350 picture takes 672000 bytes.
    image.format = PNG_FORMAT_RGB;
    result.width = int(image.width);
    result.height = int(image.height);
    result.rgb.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, result.rgb.data(), 0, nullptr)) {
        error = "cannot read " + path + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

}  // namespace pc
