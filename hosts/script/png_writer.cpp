/*
 * Turns a picture's palette indexes into RGB bytes, three a pixel, and has libpng write them as a
 * file.
 */
#include "png_writer.h"

#include <png.h>

bool WritePng(const std::string& path, const frame::Picture& p)
{
    std::vector<uint8_t> bytes(p.pixels.size() * 3);
    for (std::size_t i = 0; i < p.pixels.size(); ++i) {
        uint32_t rgb = DefaultPalette[p.pixels[i] & 15];
        bytes[3 * i] = uint8_t(rgb >> 16);
        bytes[3 * i + 1] = uint8_t(rgb >> 8);
        bytes[3 * i + 2] = uint8_t(rgb);
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(p.width);
    image.height = png_uint_32(p.height);
    image.format = PNG_FORMAT_RGB;
    // The stride of 0 tells libpng that rows follow each other unpadded, as bytes was filled.
    return png_image_write_to_file(&image, path.c_str(), 0, bytes.data(), 0, nullptr) != 0;
}
