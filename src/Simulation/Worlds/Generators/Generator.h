#pragma once

#include "Simulation/Data/Layers/Biomes/Formats.h"
#include "Simulation/Data/Layers/Formats.h"
#include "Platform/Entities/Registry.h"
#include "Util/Exception.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Simulation::Data::Stores {
class Store;
}

namespace Simulation::Objects {
class Manager;
}

namespace Simulation::Worlds {
class World;
namespace Config {
class Root;
}
} // namespace Simulation::Worlds

namespace Simulation::Worlds::Generators {

// Making a world needed more host or GPU memory than there is; the text says
// which, and what the player can do about it.
class WorldOutOfMemoryException : public ::Exception {
public:
    using ::Exception::Exception;
};

// A world refused before anything of it was made, because this machine
// cannot make it: the text says, in plain words, its size, what it would take
// and what the machine has.
class WorldTooLargeException : public WorldOutOfMemoryException {
public:
    using WorldOutOfMemoryException::WorldOutOfMemoryException;
};

// How an optional store is made on request: empty ranges and size take the
// world's resolution and size.
struct StoreFactory {
    std::optional<int> lowestResolution;
    std::optional<int> highestResolution;
    std::optional<glm::ivec2> size;
    std::function<std::unique_ptr<Data::Stores::Store>(World&, int lowest, int highest, glm::ivec2 size)> create;
};

// What turns a world configuration into a world's first contents: each
// generator answers, for one position of the map (in map units), the cell of
// every layer a new world starts from. Most answers are the same for every
// kind of world, so only the land differs between most generators.
class Generator {
public:
    using WaterFormat = Data::Layers::WaterFormat;
    using WaterOffsetFormat = Data::Layers::WaterOffsetFormat;
    using BiomeFormat = Data::Layers::Biomes::BiomeFormat;
    using RockPropertiesFormat = Data::Layers::RockPropertiesFormat;
    using AdditionalFormat = Data::Layers::Biomes::AdditionalFormat;
    using RainfallFormat = Data::Layers::RainfallFormat;
    using IceFormat = Data::Layers::IceFormat;

    static constexpr const char* outOfMemoryMessage =
        "Not enough memory to create world- try reducing the map size or max resolution";
    static constexpr const char* outOfVideoMemoryMessage =
        "Not enough VRAM to create world- try reducing the map size or max resolution";

    virtual ~Generator() = default;

    // Makes the new, empty world whole: every store registered and filled,
    // derived stores current, rainfall set and objects service installed.
    // Memory that cannot be had surfaces as WorldOutOfMemoryException; the
    // half-made world is then only fit to be discarded.
    void createWorld(World& world, const Config::Root& config);
    // Refuses a map that holds no whole cell, or that this machine cannot
    // make (MachineLimits, WorldCost), before anything is allocated for it
    // (main thread: asks OpenGL).
    static void checkWorldSize(const Config::Root& config);
    // The longest side, in cells, of a world this machine can make: the
    // land's volumes and every layer are textures (main thread: asks OpenGL;
    // 0 when no driver answers).
    static int largestWorldSide();
    // The bytes of one cell of the grids a new world is filled from (the
    // cell loop's grids and the lava's), which stay in memory while it is made.
    static std::uint64_t initialCellBytes();
    // The world's objects service, holding the objects createRegistry gives
    // and a generator for every object type.
    std::unique_ptr<Objects::Manager> createObjectsManager(World& world);

    static const std::map<std::string, StoreFactory> storeFactories;
    // The factories' names in key order (the developer tools' chooser).
    static const std::vector<std::string>& storeFactoryNames();

    virtual WaterFormat waterCell(const Config::Root& config, glm::ivec2 position) = 0;
    virtual WaterOffsetFormat waterOffsetCell(glm::ivec2 position);
    virtual BiomeFormat biomeCell(const Config::Root& config, glm::ivec2 position, const WaterFormat& water);
    virtual RockPropertiesFormat rockPropertiesCell(const Config::Root& config, glm::ivec2 position,
                                                    const WaterFormat& water);
    virtual AdditionalFormat additionalCell(const Config::Root& config, glm::ivec2 position);
    virtual RainfallFormat rainfallCell(const Config::Root& config, glm::ivec2 position);
    virtual IceFormat iceCell(const Config::Root& config, glm::ivec2 position);
    virtual Entities::Registry createRegistry();
    // The lava a world starts with, cell by cell; nothing (the default) starts
    // it without lava.
    virtual std::optional<Data::Array2D<Data::Layers::LavaFormat>> lavaCells(glm::ivec2 size, int resolution);

    // The rock column the configuration's geology mode lays under land at
    // `landHeight`, under `dirtDepth` of dirt: mode 2 alternates two rock
    // types in bands 200 high, any other mode m is rock type m + 1 all the
    // way down.
    static RockPropertiesFormat geologyCell(const Config::Root& config, float landHeight, float dirtDepth);

    static constexpr float defaultDirtDepth = 32.0f;
    static constexpr float geologyBandHeight = 200.0f;
    static constexpr float bottomlessRockDepth = 9999.0f;

    // Whether this generator supplies a rainfall / ice cell for every position (otherwise rainfall
    // comes from the configuration's preset and ice starts empty).
    bool generatesRainfall = false;
    bool generatesIce = false;

private:
    void createStores(World& world, const Config::Root& config);
};

// A water cell with the land at `landHeight` and nothing else set.
Generator::WaterFormat landCell(float landHeight);

// Biome cell of a generator that paints biome `id` (0 to 15) at full
// coverage over the last biome, as the striped test maps do.
Generator::BiomeFormat singleBiomeCell(int id);

} // namespace Simulation::Worlds::Generators
