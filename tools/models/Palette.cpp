/*
 * Paints each colour as an opaque stripe four pixels wide, so the point that uv gives lies between
 * two pixels of the same colour.
 */
#include "Palette.h"

#include "Platform/Kit/ImageIo.h"

void Palette::write(const std::filesystem::path& path) const {
    constexpr int bandWidth = 4, height = 4;
    const int width = bandWidth * int(colours.size());
    Kit::Surface8u surface(width, height, true);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* pixel = surface.getData(x, y);
            // Pixels 0 to 3 take colour 0, pixel 4 starts colour 1.
            const auto& colour = colours[size_t(x / bandWidth)];
            pixel[0] = colour[0];
            pixel[1] = colour[1];
            pixel[2] = colour[2];
            pixel[3] = 255;
        }
    Kit::writeImage(path, surface);
}
