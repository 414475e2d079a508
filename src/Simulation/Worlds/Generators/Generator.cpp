/*
 * Supplies the default cells for the layers of a new world, plus helpers that build land, biome
 * and rock cells for the concrete generators. The water cell has to be made first, because the
 * biome and rock answers take it as input and the default rock column depends on its land height.
 * The cell methods here keep no state: each result follows from the arguments and constants alone.
 */
#include "Simulation/Worlds/Generators/Generator.h"

#include "Simulation/Data/Layers/BiomeIds.h"
#include "Simulation/Data/Layers/Layout.h"
#include "Simulation/Data/Layers/RockProperties.h"
#include "Simulation/Worlds/Config/Root.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace Simulation::Worlds::Generators {

namespace {

namespace Layout = Data::Layers::Layout;

// What a new world's cells hold until the biome pass first runs.
constexpr float lastBiome = Data::Layers::BiomeIds::stored(Data::Layers::BiomeIds::barren);
constexpr float defaultRainfall = 0.1f;

} // namespace

Generator::WaterOffsetFormat Generator::waterOffsetCell(glm::ivec2) { return {}; }

// One biome at full coverage, the same for each position; the configuration and water cell are
// ignored.
Generator::BiomeFormat Generator::biomeCell(const Config::Root&, glm::ivec2, const WaterFormat&) {
    BiomeFormat cell;
    cell.values[Layout::Biome::biome1Id.element] = lastBiome;
    cell.values[Layout::Biome::biome1Coverage.element] = 1.0f;
    return cell;
}

// Passes the land height on to geologyCell, so in mode 2 the rock follows the terrain that
// waterCell produced.
Generator::RockPropertiesFormat Generator::rockPropertiesCell(const Config::Root& config, glm::ivec2,
                                                              const WaterFormat& water) {
    return geologyCell(config, water.values[Layout::Water::landHeight.element], defaultDirtDepth);
}

Generator::AdditionalFormat Generator::additionalCell(const Config::Root&, glm::ivec2) { return {}; }

Generator::RainfallFormat Generator::rainfallCell(const Config::Root&, glm::ivec2) {
    RainfallFormat cell;
    // Only the first nine values receive the default; the rest of the cell keeps its initial
    // contents.
    std::fill(cell.values.begin(), cell.values.begin() + 9, defaultRainfall);
    return cell;
}

Generator::IceFormat Generator::iceCell(const Config::Root&, glm::ivec2) { return {}; }

Entities::Registry Generator::createRegistry() { return {}; }

std::optional<Data::Array2D<Data::Layers::LavaFormat>> Generator::lavaCells(glm::ivec2, int) { return std::nullopt; }

Generator::RockPropertiesFormat Generator::geologyCell(const Config::Root& config, float landHeight,
                                                       float dirtDepth) {
    using Data::Layers::RockLayer;
    using Data::Layers::RockProperties;
    namespace Rock = Layout::Rock;
    RockPropertiesFormat cell;
    cell.values[Rock::dirtDepth.element] = dirtDepth;
    const std::int32_t mode = config.geology.geology;
    // Every mode except 2 gives a uniform column that does not depend on the land height.
    if (mode != 2) {
        cell.values[Rock::rockType.element] = static_cast<float>(mode + 1);
        cell.values[Rock::rockDepth.element] = bottomlessRockDepth;
        // One rock all the way down: the packed halves say "no layer", so
        // every reader of the column finds the soil and this rock only.
        for (int i = 0; i < 4; ++i)
            cell.values[std::size_t(Rock::packedLayers.element + i)] = std::bit_cast<float>(Rock::noLayers);
        return cell;
    }
    // Land below zero is treated as height 0, so the band number and the remainder are not
    // negative.
    const float height = std::max(landHeight, 0.0f);
    // Counted in floats: a wild height must not overflow an integer.
    const float band = std::floor(height / geologyBandHeight);
    // Even bands are type 1 and odd bands type 2; 3 - type then gives the opposite one. Height 450
    // lies in band 2, so its top rock is type 1 and the next is type 2.
    const int type = std::fmod(band, 2.0f) == 0.0f ? 1 : 2;
    const int other = 3 - type;
    cell.values[Rock::rockType.element] = static_cast<float>(type);
    // The top rock reaches only down to the lower edge of its band: 50 at height 450. This keeps
    // band boundaries at the same heights across neighbouring cells.
    cell.values[Rock::rockDepth.element] = std::fmod(height, geologyBandHeight);
    // Eight full bands follow beneath the top rock, starting with the other type so that the
    // alternation continues.
    std::array<RockLayer, 8> layers;
    for (std::size_t i = 0; i < layers.size(); ++i)
        layers[i] = {i % 2 == 0 ? other : type, geologyBandHeight, false};
    // The packed words are bit patterns carried in float values. They must be bit-cast, as a
    // numeric conversion would change the bits.
    const auto words = RockProperties::packLayers(layers);
    for (std::size_t i = 0; i < words.size(); ++i)
        cell.values[std::size_t(Rock::packedLayers.element) + i] = std::bit_cast<float>(words[i]);
    return cell;
}

Generator::WaterFormat landCell(float landHeight) {
    Generator::WaterFormat cell;
    cell.values[Layout::Water::landHeight.element] = landHeight;
    return cell;
}

Generator::BiomeFormat singleBiomeCell(int id) {
    Generator::BiomeFormat cell;
    // Ids are stored as fractions of 255, so id 5 becomes about 0.0196.
    cell.values[Layout::Biome::biome1Id.element] = static_cast<float>(id) / 255.0f;
    cell.values[Layout::Biome::biome1Coverage.element] = 1.0f;
    cell.values[3] = 0.6f; // biome 1's underlay colour
    cell.values[Layout::Biome::biome2Id.element] = lastBiome;
    cell.values[7] = 0.6f; // biome 2's underlay colour
    return cell;
}

} // namespace Simulation::Worlds::Generators
