/*
 * Decodes a PNG with libpng's simplified API: the header gives the size, then the pixels are
 * converted into a buffer of that size.
 */
#include "support/png_reader.h"

#include <png.h>

namespace test_support {

bool readPng(const std::string& path, RgbImage& result, std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        error = "cannot read " + path + ": " + image.message;
        return false;
    }
    // Must come before PNG_IMAGE_SIZE, which depends on it: RGB takes 3 bytes a pixel.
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

}  // namespace test_support
