/*
 * Turns a grey image into land heights held in Memory's grids. Both constructors make empty grids
 * of the world's size in cells, check the threshold, then let fill write one land height per
 * pixel. Rock is not read from a grid but worked out from the finished height when a cell is asked
 * for.
 */
#include "Simulation/Worlds/Generators/ImageHeightmap.h"

#include "Platform/Kit/ImageIo.h"
#include "Simulation/Data/Layers/Layout.h"
#include "Util/Assert.h"
#include "Util/Scale.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Simulation::Worlds::Generators {

namespace {

namespace Water = Data::Layers::Layout::Water;

// Dimensions are in map units; dividing by the resolution gives the grid's size in cells.
Memory::Grid emptyGrid(const Config::Root& config) {
    return {Util::Scale::divide(config.setup.dimensions, config.setup.resolution), config.setup.resolution};
}

// A white pixel at a threshold of 1 would be (1 - 1) / (1 - 1): no height.
void checkThreshold(float threshold) {
    // NaN and infinity are refused too, since they would spread into the computed heights.
    if (!std::isfinite(threshold) || threshold == 1.0f)
        throw Exception(fmt::format("A height-map threshold of {} leaves no range for the land above it", threshold));
}

// Each side of the threshold is scaled separately, and both meet at height 0. With threshold 0.25,
// black at -100 and white at 900, grey 0.1 gives 0.6 * -100 = -60 and grey 0.5 gives a third of
// 900, 300.
float landHeight(float grey, const std::array<float, 4>& parameters) {
    const float threshold = parameters[0];
    if (threshold > grey)
        return (threshold - grey) / threshold * parameters[1];
    return (grey - threshold) / (1.0f - threshold) * parameters[2];
}

} // namespace

ImageHeightmap::ImageHeightmap(const Config::Root& config,
                               const std::shared_ptr<const std::vector<std::uint8_t>>& image,
                               std::array<float, 4> parameters)
    : Memory(config, emptyGrid(config), emptyGrid(config), emptyGrid(config), emptyGrid(config), emptyGrid(config)),
      parameters(parameters) {
    checkThreshold(parameters[0]);
    if (!image)
        throw Exception("No height-map image was given");
    // Only an image of the world's own size is used: a larger one is refused
    // from its header rather than decoded as floats first.
    const glm::ivec2 size = rows[0].size;
    // The limit takes the longer side and the total pixel count; fill then checks the exact width
    // and height.
    fill(Kit::decodeImage32f(image->data(), image->size(),
                             Kit::ImageReadLimit{std::uint32_t(std::max(size.x, size.y)),
                                                 std::uint64_t(size.x) * std::uint64_t(size.y)}));
}

ImageHeightmap::ImageHeightmap(const Config::Root& config, const Kit::Surface32f& greys,
                               std::array<float, 4> parameters)
    : Memory(config, emptyGrid(config), emptyGrid(config), emptyGrid(config), emptyGrid(config), emptyGrid(config)),
      parameters(parameters) {
    checkThreshold(parameters[0]);
    fill(greys);
}

// Relies on the parameters member, which the initialiser lists set before either constructor body
// runs. Only the land height channel is written.
void ImageHeightmap::fill(const Kit::Surface32f& surface) {
    // Must come before the loop, which indexes the grid by the surface's own width and height.
    DH_REQUIRE(glm::ivec2(surface.getWidth(), surface.getHeight()) == rows[0].size, "wrong image dimensions");
    for (int y = 0; y < surface.getHeight(); ++y)
        for (int x = 0; x < surface.getWidth(); ++x)
            rows[Water::landHeight.row].at({x, y})[Water::landHeight.channel] =
                landHeight(surface.getData(x, y)[0], parameters);
}

// Uses this class's dirt depth of 1 in place of the default 32.
Generator::RockPropertiesFormat ImageHeightmap::rockPropertiesCell(const Config::Root& config, glm::ivec2,
                                                                   const WaterFormat& water) {
    return geologyCell(config, water.values[Water::landHeight.element], dirtDepth);
}

} // namespace Simulation::Worlds::Generators
