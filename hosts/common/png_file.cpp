/*
 * Hands the picture to libpng's simplified API as one byte per pixel and a colour map of 16
 * entries, taken from the default palette's red, green and blue bytes.
 */
#include "png_file.h"

#include <png.h>

#include <vector>

#include "graphics.h"

namespace png_file {

bool Write(const std::string& path, const frame::Picture& picture)
{
    uint8_t colourMap[16 * 3];
    for (int i = 0; i < 16; ++i) {
        colourMap[3 * i] = uint8_t(DefaultPalette[i] >> 16);
        colourMap[3 * i + 1] = uint8_t(DefaultPalette[i] >> 8);
        colourMap[3 * i + 2] = uint8_t(DefaultPalette[i]);
    }
    std::vector<uint8_t> indices(picture.pixels.size());
    // Masked to 0 … 15, as a higher index would have no entry in the map.
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) indices[i] = picture.pixels[i] & 15;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(picture.width);
    image.height = png_uint_32(picture.height);
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = 16;
    return png_image_write_to_file(&image, path.c_str(), 0, indices.data(), 0, colourMap) != 0;
}

}  // namespace png_file
