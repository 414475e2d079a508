/*
 * Makes a whole world from a generator's cells. createWorld turns failures to allocate into one
 * exception type and leaves the work to createStores, which checks the size, registers the stores
 * and the land's textures, fetches the starting layers, fills grids in memory cell by cell and
 * writes them to the layers. What depends on those layers is then recomputed, rainfall is set, and
 * the objects' manager is built from the finished stores. The steps share the world's update
 * service, which finds layers by name, and need this order, since later ones read what earlier
 * ones made.
 */
#include "Simulation/Worlds/Generators/Generator.h"

#include "Graphics/Terrain/NormalsTexture.h"
#include "Graphics/Terrain/RockDepthsTexture.h"
#include "Platform/Kit/gl/Exception.h"
#include "Simulation/Biomes/Manager.h"
#include "Simulation/Data/Array2D.h"
#include "Simulation/Data/FetchService.h"
#include "Simulation/Data/GPUData.h"
#include "Simulation/Data/Layers/Layer.h"
#include "Simulation/Data/Layers/Layout.h"
#include "Simulation/Data/Operations/CalculateRockDepths.h"
#include "Simulation/Data/Operations/CopyRainfall.h"
#include "Simulation/Data/Operations/EditRainfall.h"
#include "Simulation/Data/Operations/SetRainfall.h"
#include "Simulation/Data/Stores/Store.h"
#include "Simulation/Data/UpdateService.h"
#include "Simulation/Objects/Generators/AnimalGenerateJob.h"
#include "Simulation/Objects/Generators/BuildingJob.h"
#include "Simulation/Objects/Generators/CurrencyRootJob.h"
#include "Simulation/Objects/Generators/RoadJob.h"
#include "Simulation/Objects/Generators/ShrubGenerateJob.h"
#include "Simulation/Objects/Generators/SpeciesGenerateJobs.h"
#include "Simulation/Objects/Generators/TreeGenerateJob.h"
#include "Simulation/Objects/Manager.h"
#include "Simulation/Worlds/EditCodes.h"
#include "Simulation/Worlds/Generators/MachineLimits.h"
#include "Simulation/Worlds/Generators/StandardStores.h"
#include "Simulation/Worlds/Generators/WorldCost.h"
#include "Simulation/Worlds/World.h"
#include "Util/Scale.h"
#include "Util/Sentry.h"

#include <epoxy/gl.h>
#include <fmt/format.h>

#include <glm/common.hpp>

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <new>

namespace Simulation::Worlds::Generators {

namespace {

using namespace Data;
using Layers::Layer;

// The grids the cell loop fills, one per layer it starts. Rainfall and ice
// have one only when the generator makes their cells; otherwise their layers
// are filled with one value and no grid is made.
struct InitialGrids {
    // A grid left out is a default Array2D, so the same flags must be tested again before it is
    // used, and must not change in between.
    InitialGrids(const Generator& generator, glm::ivec2 size, int resolution)
        : water(size, resolution), waterOffset(size, resolution), rockProperties(size, resolution),
          biome(size, resolution), additional(size, resolution),
          rainfall(generator.generatesRainfall ? Array2D<Generator::RainfallFormat>(size, resolution)
                                               : Array2D<Generator::RainfallFormat>()),
          ice(generator.generatesIce ? Array2D<Generator::IceFormat>(size, resolution) : Array2D<Generator::IceFormat>()) {}

    Array2D<Generator::WaterFormat> water;
    Array2D<Generator::WaterOffsetFormat> waterOffset;
    Array2D<Generator::RockPropertiesFormat> rockProperties;
    Array2D<Generator::BiomeFormat> biome;
    Array2D<Generator::AdditionalFormat> additional;
    Array2D<Generator::RainfallFormat> rainfall;
    Array2D<Generator::IceFormat> ice;
};

// The layers the grids are written into.
struct InitialLayers {
    std::shared_ptr<Layer> water, waterOffset, rockProperties, biome, additional, rainfall, ice, lava;
};

// What a layer takes to be filled with one value everywhere.
template <typename T>
Array2D<T> oneCell(const T& value) {
    Array2D<T> cell({1, 1}, 0);
    cell.at({0, 0}) = value;
    return cell;
}

} // namespace

// The world's size in cells, refused before anything is made when the map
// holds no whole cell or the volumes the land draws from could not be made.
void Generator::checkWorldSize(const Config::Root& config) {
    const glm::ivec2 size = Util::Scale::divide(config.setup.dimensions, config.setup.resolution);
    // Tested before the machine's limits, so that a map too small gets its own message: at 16
    // units a cell, 10x500 holds 0 cells across.
    if (size.x < 1 || size.y < 1)
        throw ::Exception(fmt::format("A map of {}x{} is smaller than one cell of resolution {}",
                                      config.setup.dimensions.x, config.setup.dimensions.y,
                                      config.setup.resolution));
    MachineLimits::ofThisMachine().check(size, WorldCost::of(config));
}

// A driver that answers nothing (0) limits nothing here; the textures'
// own creation then says what it cannot make. The rock-depths volume, 256
// texels deep under every cell, is the largest texture a world makes: a
// driver may refuse it in one piece well within its sides (llvmpipe takes no
// texture over 1 GiB), so the side is halved until the driver would make it.
int Generator::largestWorldSide() {
    int largest = 0;
    for (const GLenum limit : {GL_MAX_3D_TEXTURE_SIZE, GL_MAX_TEXTURE_SIZE, GL_MAX_RECTANGLE_TEXTURE_SIZE}) {
        // Stays 0 when the driver does not know the limit, and such a limit is left out of the
        // minimum: answers of 2048, 0 and 16384 give 2048.
        GLint side = 0;
        glGetIntegerv(limit, &side);
        if (side > 0)
            largest = largest > 0 ? std::min(largest, int(side)) : int(side);
    }
    // From 2048 it tries 1024, then 512. The test for more than 1 ends the loop and leaves an
    // unanswered 0 as it is.
    while (largest > 1 && !Graphics::Terrain::rockDepthsTextureFits({largest, largest}))
        largest /= 2;
    return largest;
}

// Multiplied by the cell count in WorldCost::of. Rainfall, ice and lava are counted even where the
// generator makes none, so the figure is the most these grids take; a grid added to InitialGrids
// has to be added here.
std::uint64_t Generator::initialCellBytes() {
    return sizeof(WaterFormat) + sizeof(WaterOffsetFormat) + sizeof(RockPropertiesFormat) + sizeof(BiomeFormat) +
           sizeof(AdditionalFormat) + sizeof(RainfallFormat) + sizeof(IceFormat) + sizeof(Data::Layers::LavaFormat);
}

namespace {

// The layers fetched are chunk (0, 0) at the map's resolution. Those returned are written or
// filled by createStores; the others only have to exist or get their starting value here.
InitialLayers fetchLayers(UpdateService& manager, int r) {
    const auto fetch = [&](const char* name) { return manager.findOrUpdateSync(name, r, {0, 0}); };
    InitialLayers layers;
    layers.water = fetch("water");
    layers.water->createReaders();
    layers.waterOffset = fetch("waterOffset");
    layers.waterOffset->createReaders();
    layers.lava = fetch("lava");
    Layers::LavaFormat lavaCell;
    // No lava: its drawn surface well under the land.
    lavaCell.values[Layers::Layout::Lava::displayHeight.element] = -16.0f;
    layers.lava->fill(oneCell(lavaCell));
    layers.rockProperties = fetch("rockProperties");
    layers.biome = fetch("biome");
    layers.rainfall = fetch("rainfall");
    layers.additional = fetch("additional");
    layers.ice = fetch("ice");
    const auto activation = fetch("iceActivation");
    activation->createReaders();
    activation->fill(oneCell(Layers::IceActivationWriteFormat{}));
    // The one layer asked for without waiting: no later step here reads it.
    manager.findOrUpdateAsync("sentinals", r, {0, 0});
    const auto flood = fetch("flood");
    flood->fill(oneCell(Layers::FloodFormat{}));
    fetch("temperature");
    fetch("debugOutput");
    return layers;
}

// Every map position a cell's step apart, x outer; a position past the last
// whole cell lands in the last one, after the positions that belong there.
void fillGrids(Generator& generator, const Config::Root& config, InitialGrids& grids) {
    const int r = config.setup.resolution;
    // At least 1, since a cell finer than one map unit could give 0 and the loops would not end.
    const int step = std::max(1, Util::Scale::multiply({1, 1}, r).x);
    const glm::ivec2 map = config.setup.dimensions;
    const glm::ivec2 last = grids.water.size - 1;
    for (int x = 0; x < map.x; x += step)
        for (int y = 0; y < map.y; y += step) {
            const glm::ivec2 position{x, y};
            // At 16 units a cell a map 1000 wide has 62 cells, but x also takes 992, which divides
            // to 62; the clamp puts it in cell 61, over what 976 left there.
            const glm::ivec2 cell = glm::clamp(Util::Scale::divide(position, r), glm::ivec2(0), last);
            // Water comes first because the rock and the biome are given it. The order of the
            // calls also matters to generators that draw from the random engine: moving one
            // changes their maps.
            const Generator::WaterFormat& water = grids.water.at(cell) = generator.waterCell(config, position);
            grids.waterOffset.at(cell) = generator.waterOffsetCell(position);
            grids.rockProperties.at(cell) = generator.rockPropertiesCell(config, position, water);
            grids.biome.at(cell) = generator.biomeCell(config, position, water);
            grids.additional.at(cell) = generator.additionalCell(config, position);
            if (generator.generatesRainfall)
                grids.rainfall.at(cell) = generator.rainfallCell(config, position);
            if (generator.generatesIce)
                grids.ice.at(cell) = generator.iceCell(config, position);
        }
}

// Invalidated first, so that the fetch recomputes the layer and does not hand back the one made by
// fetchLayers.
void refresh(UpdateService& manager, const char* name, int level, int r) {
    manager.invalidateStore(name, level);
    manager.findOrUpdateSync(name, r, {0, 0});
}

// Runs after the grids are written. The stores filled from them go first, then the rock depths,
// then the stores derived from them, and last the world's optional ones.
void bringDerivedUpToDate(World& world, int r) {
    UpdateService& manager = *world.updateService;
    using Levels = std::initializer_list<std::pair<const char*, int>>;
    for (const auto& [name, level] : Levels{{"water", 2}, {"waterOffset", 1}, {"rockProperties", 2}}) {
        manager.invalidateStore(name, level);
        manager.getLayer(name, 0, {0, 0}, false);
    }
    Operations::CalculateRockDepths::calculate(manager, world.resolution, true, 0);
    for (const auto& [name, level] :
         Levels{{"biodiversity", 1}, {"animals", 1}, {"landHeight", 1}, {"temperature", 2}, {"ice", 2}})
        refresh(manager, name, level, r);
    // A copy, so that the loop does not depend on what addStore does to the world's own list.
    const std::vector<std::string> optional = world.optionalStores;
    for (const std::string& name : optional) {
        world.addStore(name);
        refresh(manager, name.c_str(), 1, r);
    }
}

} // namespace

// Translates only the three kinds of failure caught below; others, such as the one for a map too
// small, reach the caller unchanged. Nothing is undone on the way out: the world may be left with
// some of its stores and layers.
void Generator::createWorld(World& world, const Config::Root& config) {
    try {
        createStores(world, config);
    } catch (const std::bad_alloc&) {
        throw WorldOutOfMemoryException(outOfMemoryMessage);
    } catch (const Data::GPUData::CreationFailedException&) {
        throw WorldOutOfMemoryException(outOfVideoMemoryMessage);
    } catch (const Kit::gl::Exception&) {
        // The kit's texture and framebuffer failures alike.
        throw WorldOutOfMemoryException(outOfVideoMemoryMessage);
    }
}

void Generator::createStores(World& world, const Config::Root& config) {
    // Before the world is touched: a refusal here leaves it as it was.
    checkWorldSize(config);
    world.setConfig(config);
    const glm::ivec2 size = world.size;
    const int r = config.setup.resolution;
    Util::Sentry::instance().addBreadcrumb("info", fmt::format("map size {}x{}", size.x, size.y), "default");

    // The stores get world.config and not the argument, because they keep the configuration they
    // are given and the world's own stays with them.
    for (auto& store : createStandardStores(world.updateService.get(), world.config, size))
        world.addOptionalStore(std::move(store), false);
    UpdateService& manager = *world.updateService;
    // Both textures are counted in WorldCost::of by their own byte functions; one added here must
    // be added there. rockDepths has to be in place before bringDerivedUpToDate calculates it.
    manager.addNamedLayer("rockDepths", Graphics::Terrain::createRockDepthsTexture(size));
    manager.addNamedLayer("normals", Graphics::Terrain::createNormalsTexture(size));

    // Used either way: as the start of every ice cell when the generator makes ice, or as the one
    // value for the whole layer when it does not. A generator can thus give even ice with iceCell
    // alone.
    const IceFormat iceStart = iceCell(config, {0, 0});
    const InitialLayers layers = fetchLayers(manager, r);
    InitialGrids grids(*this, size, layers.water->resolution);
    if (generatesIce)
        std::fill(grids.ice.data(), grids.ice.data() + grids.ice.elementCount(), iceStart);
    fillGrids(*this, config, grids);
    layers.water->write(grids.water);
    layers.waterOffset->write(grids.waterOffset);
    layers.rockProperties->write(grids.rockProperties);
    layers.biome->write(grids.biome);
    layers.additional->write(grids.additional);
    if (generatesRainfall)
        layers.rainfall->write(grids.rainfall);
    else
        layers.rainfall->fill(oneCell(RainfallFormat{}));
    if (generatesIce)
        layers.ice->write(grids.ice);
    else
        layers.ice->fill(oneCell(iceStart));
    if (auto lava = lavaCells(size, layers.lava->resolution))
        layers.lava->write(*lava);

    bringDerivedUpToDate(world, r);
    // The preset would replace what the generator made, so it is set only where the generator made
    // none.
    if (!generatesRainfall) {
        world.setRainfall(Data::Operations::SetRainfall::defaultOptions(config.rainfall.presetKind));
    } else {
        WorldEdit edit;
        edit.object = std::int32_t(EditObject::Rainfall);
        Data::Operations::EditRainfall(edit, *layers.rainfall, world.config.rainfall).dispatch();
        Data::Operations::CopyRainfall(*layers.rainfall, *layers.water, 0).dispatch();
    }
    // After the stores, since createObjectsManager looks three of them up by name and throws if
    // one is missing.
    world.setObjects(createObjectsManager(world));
    Simulation::Biomes::Manager::instance();
}

namespace {

// The objects' generators read their stores' chunk sizes and scale codes; the
// world is made with every store, so one missing is a fault of its making.
const Data::Stores::Store& requiredStore(World& world, const std::string& name) {
    const Data::Stores::Store* store = world.updateService->findStore(name);
    if (!store)
        throw ::Exception("The world lacks the store " + name);
    return *store;
}

} // namespace

std::unique_ptr<Objects::Manager> Generator::createObjectsManager(World& world) {
    namespace Jobs = Objects::Generators;
    constexpr glm::ivec2 objectChunkSize{128, 128};
    // In map units despite the name: 62 cells at 16 units make 992. The part of a map beyond the
    // last whole cell is left out.
    const glm::ivec2 worldCells = Util::Scale::multiply(world.size, world.resolution);
    auto manager = std::make_unique<Objects::Manager>(world.fetchService->getId(), worldCells, objectChunkSize,
                                                      world.resolution);
    // Set before the reference below is taken, as the generators are made from it. The registry
    // belongs to the manager, so the reference holds after the manager is returned.
    manager->setRegistry(createRegistry());
    Objects::Registry& registry = manager->registry;

    // The settlement's objects form one group each over the whole map.
    manager->addGenerator(Jobs::BuildingJob::createGenerator(registry, worldCells, worldCells));
    manager->addGenerator(Jobs::CurrencyRootJob::createGenerator(registry, worldCells, worldCells));
    manager->addGenerator(Jobs::RoadJob::createGenerator(registry, worldCells, worldCells));

    // Plants come at their store's finest detail, animals from the
    // biodiversity layer's counts at its coarsest.
    const Data::Stores::Store& trees = requiredStore(world, "trees");
    const Data::Stores::Store& shrubs = requiredStore(world, "shrubs");
    // This is the biodiversity store, not the one named "animals"; the animal jobs take their
    // chunk size and scale from it.
    const Data::Stores::Store& animals = requiredStore(world, "biodiversity");
    manager->addGenerator(Jobs::TreeGenerateJob::createGenerator(registry, worldCells, *trees.getResolutions().rbegin(),
                                                                 trees.getSize()));
    manager->addGenerator(Jobs::ShrubGenerateJob::createGenerator(
        registry, worldCells, *shrubs.getResolutions().rbegin(), shrubs.getSize()));
    const Config::Animals& perHectare = world.config.animals;
    const glm::ivec2 animalChunk = animals.getSize();
    const std::int32_t animalScale = *animals.getResolutions().begin();
    using Animal = Jobs::AnimalGenerateJob;
    // The six kinds share a chunk size and a scale and differ in their job class and their figure
    // from the configuration; a new kind needs both.
    manager->addGenerator(
        Animal::createGenerator<Jobs::DeerGenerateJob>(registry, worldCells, perHectare.deer, animalChunk, animalScale));
    manager->addGenerator(Animal::createGenerator<Jobs::CrabsGenerateJob>(registry, worldCells, perHectare.crabs,
                                                                          animalChunk, animalScale));
    manager->addGenerator(
        Animal::createGenerator<Jobs::IbexGenerateJob>(registry, worldCells, perHectare.ibex, animalChunk, animalScale));
    manager->addGenerator(Animal::createGenerator<Jobs::CrocodileGenerateJob>(
        registry, worldCells, perHectare.crocodiles, animalChunk, animalScale));
    manager->addGenerator(Animal::createGenerator<Jobs::RabbitGenerateJob>(registry, worldCells, perHectare.rabbits,
                                                                           animalChunk, animalScale));
    manager->addGenerator(Animal::createGenerator<Jobs::BearGenerateJob>(registry, worldCells, perHectare.bears,
                                                                         animalChunk, animalScale));
    return manager;
}

} // namespace Simulation::Worlds::Generators
