#include "png_file.h"

#include <png.h>

#include <cerrno>
#include <vector>

#include "graphics.h"
#include "whole_file.h"

namespace png_file {

std::optional<std::string> Encode(const frame::Picture& picture, const uint32_t* colours)
{
    uint8_t colourMap[16 * 3];
    for (int i = 0; i < 16; ++i) {
        colourMap[3 * i] = uint8_t(colours[i] >> 16);
        colourMap[3 * i + 1] = uint8_t(colours[i] >> 8);
        colourMap[3 * i + 2] = uint8_t(colours[i]);
    }
    std::vector<uint8_t> indices(picture.pixels.size());
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) indices[i] = picture.pixels[i] & 15;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(picture.width);
    image.height = png_uint_32(picture.height);
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = 16;
    png_alloc_size_t size = 0;
    if (!png_image_write_get_memory_size(image, size, 0, indices.data(), 0, colourMap)) return std::nullopt;
    std::string bytes(size, '\0');
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, indices.data(), 0, colourMap)) return std::nullopt;
    bytes.resize(size);
    return bytes;
}

bool Write(const std::string& path, const frame::Picture& picture, const uint32_t* colours)
{
    const std::optional<std::string> bytes = Encode(picture, colours);
    if (!bytes) {
        errno = ENOMEM;
        return false;
    }
    const std::string name = path.substr(path.find_last_of('/') + 1);
    errno = 0;
    return whole_file::Replace(path, name + ".part", bytes->data(), bytes->size()) == 0;
}

}  // namespace png_file
