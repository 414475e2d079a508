/*
 * Builds a coarse tile from up to four finer ones and reads such tiles back from disk. loadTile
 * turns a missing or unreadable file into an empty optional, halveChildren settles the size and
 * splits the tile into quadrants, and fillQuadrant averages a child into its quadrant or paints
 * the missing colour there.
 */
#include "Games/Components/Serialisation/Image/Halving.h"

#include "Platform/Kit/ImageIo.h"

#include <algorithm>

namespace Games::Components::Serialisation::Image {

namespace {

void fillQuadrant(Kit::Surface8u& tile, glm::ivec2 origin, glm::ivec2 size, const Kit::Surface8u* child) {
    const int channels = tile.getPixelInc();
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) {
            std::uint8_t* out = tile.getData(origin.x + x, origin.y + y);
            if (!child) {
                std::copy_n(missingTileColour.begin(), channels, out);
                continue;
            }
            // Clamping covers odd sides, where a quadrant is wider than half the child: for a
            // child 5 wide, x = 2 gives x0 = 4 and x1 = min(5, 4) = 4, so the last column is
            // counted twice instead of read past.
            const int x0 = std::min(2 * x, child->getWidth() - 1), x1 = std::min(2 * x + 1, child->getWidth() - 1);
            const int y0 = std::min(2 * y, child->getHeight() - 1), y1 = std::min(2 * y + 1, child->getHeight() - 1);
            const int childChannels = child->getPixelInc();
            for (int c = 0; c < channels; ++c) {
                // A child without alpha under a tile with it counts as opaque.
                const auto value = [&](int px, int py) -> unsigned {
                    return c < childChannels ? child->getData(px, py)[c] : 255u;
                };
                // Four bytes add up to at most 1020, so the sum shifted by two fits a byte again.
                // The shift rounds down: 10, 10, 10 and 13 give 43 >> 2 = 10.
                out[c] = std::uint8_t((value(x0, y0) + value(x1, y0) + value(x0, y1) + value(x1, y1)) >> 2);
            }
        }
}

} // namespace

Kit::Surface8u halveChildren(const std::array<std::optional<Kit::Surface8u>, 4>& children, glm::ivec2 missingSize) {
    const auto& first = children[0];
    Kit::Surface8u tile = first ? Kit::Surface8u(first->getWidth(), first->getHeight(), first->hasAlpha())
                                : Kit::Surface8u(missingSize.x, missingSize.y, false);
    const glm::ivec2 half{tile.getWidth() / 2, tile.getHeight() / 2};
    const std::array<glm::ivec2, 4> origins{glm::ivec2{0, 0}, {half.x, 0}, {0, half.y}, half};
    // The low bit of q picks the column and the high bit the row, matching the order of origins: q
    // = 2 is the bottom-left.
    for (int q = 0; q < 4; ++q) {
        // The right and bottom quadrants take the odd pixel of an odd side.
        const glm::ivec2 size{q % 2 ? tile.getWidth() - half.x : half.x, q / 2 ? tile.getHeight() - half.y : half.y};
        fillQuadrant(tile, origins[q], size, children[q] ? &*children[q] : nullptr);
    }
    return tile;
}

std::optional<Kit::Surface8u> loadTile(const std::filesystem::path& path) {
    std::error_code failed;
    if (!std::filesystem::exists(path, failed))
        return std::nullopt;
    try {
        return Kit::loadImage8u(path);
    } catch (const std::exception&) {
        // An unreadable tile is treated as missing: its quadrant shows the sky.
        return std::nullopt;
    }
}

} // namespace Games::Components::Serialisation::Image
