/*
 * Reads five layers of a world whole into arrays and builds from them a snapshot with a ready
 * height cache. Reading, copying and copy assignment all end in the one public constructor, which
 * derives the size, the heights and the cache, so these can't drift from the layers they come
 * from. A layer that can't be found ends the reading with an exception before any snapshot exists.
 */
#include "Simulation/Export/WorldData.h"

#include "Simulation/Data/Layers/Layer.h"
#include "Simulation/Export/ExportFailed.h"
#include "Simulation/Worlds/World.h"
#include "Util/Scale.h"

#include <array>

namespace Simulation::Export {

namespace {

using namespace Data::Layers;

template <typename T>
Data::Array2D<T> copyOf(const Data::Array2D<T>& array) {
    // Clones explicitly, so the result doesn't depend on what Array2D's own copying does.
    return Data::Array2D<T>(array.clone());
}

// A layer of the world's own resolution, read whole the moment it is found.
template <typename T>
Data::Array2D<T> readLayer(Worlds::World& world, const std::string& name, const char* missing) {
    // The world's lookup refuses names it holds no store for; here such a
    // layer is only missing.
    if (world.getStores().count(name) == 0)
        throw ExportFailedException(missing);
    const auto layer = world.getLayer(name, world.resolution, {0, 0});
    if (!layer)
        throw ExportFailedException(missing);
    return layer->read<T>();
}

} // namespace

// The heights are made from the member, not the parameter of the same name, which has already been
// moved from. This relies on water being declared before heights in the class.
WorldData::WorldData(glm::ivec2 dimensions, std::int32_t resolution, Data::Array2D<WaterFormat> water,
                     Data::Array2D<WaterOffsetFormat> waterOffset, Data::Array2D<RockPropertiesFormat> rockProperties,
                     Data::Array2D<Biomes::BiomeFormat> biome, Data::Array2D<IceFormat> ice)
    : dimensions(dimensions), size(Util::Scale::multiply(dimensions, resolution)), resolution(resolution),
      water(std::move(water)), heights(this->water, 0), waterOffset(std::move(waterOffset)),
      rockProperties(std::move(rockProperties)), biome(std::move(biome)), ice(std::move(ice)),
      heightCache(dimensions, resolution) {
    heightCache.setHeights(copyOf(heights));
    heightCache.setOffsets(copyOf(this->waterOffset));
}

WorldData::WorldData(const WorldData& other)
    : WorldData(other.dimensions, other.resolution, copyOf(other.water), copyOf(other.waterOffset),
                copyOf(other.rockProperties), copyOf(other.biome), copyOf(other.ice)) {}

WorldData& WorldData::operator=(const WorldData& other) {
    // The temporary is an rvalue, so this picks the move assignment and doesn't call itself again.
    if (this != &other)
        *this = WorldData(other);
    return *this;
}

WorldData WorldData::create(Worlds::World& world) {
    auto water = readLayer<WaterFormat>(world, "water", "missing water layer");
    auto offsets = readLayer<WaterOffsetFormat>(world, "waterOffset", "missing water offset layer");
    auto rock = readLayer<RockPropertiesFormat>(world, "rockProperties", "missing rock properties layer");
    // Biome and ice are read in their stored form and converted; the other three layers are used
    // as read.
    auto biome = Biomes::BiomeFormat::convert(
        readLayer<std::array<unsigned char, 12>>(world, "biome", "missing biome layer"));
    auto ice = IceFormat::convert(readLayer<IceFormatGPU>(world, "ice", "missing ice layer"));
    return WorldData(world.size, world.resolution, std::move(water), std::move(offsets), std::move(rock),
                     std::move(biome), std::move(ice));
}

} // namespace Simulation::Export
