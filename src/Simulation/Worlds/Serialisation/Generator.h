#pragma once

#include "Simulation/Worlds/Config/Root.h"
#include "Simulation/Worlds/Generators/Generator.h"
#include "Simulation/Worlds/Serialisation/SaveData.h"

#include <memory>

namespace Util {
class Config;
}

namespace Simulation::Worlds {
class World;
}

namespace Simulation::Worlds::Serialisation {

// Rebuilds a loaded world: every cell comes from the saved grids, so a loaded
// world is made along the same path as a new one.
class Generator : public Generators::Generator {
public:
    explicit Generator(SaveData record);

    // The saved world, made along the new-world road from the saved cells;
    // WorldOutOfMemoryException when it does not fit. Once per generator: the
    // record's objects go to the first world.
    std::shared_ptr<World> createWorld();
    // The same for a world that reads the given settings.
    std::shared_ptr<World> createWorld(Util::Config& settings);
    using Generators::Generator::createWorld;

    // The configuration a world of the record starts with; the world's size in
    // cells comes out as the saved dimensions at `resolution`.
    static Config::Root rootFromSave(const SaveData& record, std::int32_t resolution);

    WaterFormat waterCell(const Config::Root& config, glm::ivec2 position) override;
    WaterOffsetFormat waterOffsetCell(glm::ivec2 position) override;
    BiomeFormat biomeCell(const Config::Root& config, glm::ivec2 position, const WaterFormat& water) override;
    RockPropertiesFormat rockPropertiesCell(const Config::Root& config, glm::ivec2 position,
                                            const WaterFormat& water) override;
    AdditionalFormat additionalCell(const Config::Root& config, glm::ivec2 position) override;
    RainfallFormat rainfallCell(const Config::Root& config, glm::ivec2 position) override;
    IceFormat iceCell(const Config::Root& config, glm::ivec2 position) override;
    // The saved lava, when the save holds it.
    std::optional<Data::Array2D<Data::Layers::LavaFormat>> lavaCells(glm::ivec2 size, int resolution) override;
    // The record's objects, handed over once; later calls give an empty registry.
    Entities::Registry createRegistry() override;

    // "primaryFlowDirection" of every rebuilt cell, and the water offset's
    // fourth channel.
    static constexpr float restoredFlowDirection = 1.0f;
    static constexpr float restoredOffsetUnused = 2.0f;

    SaveData data;
    std::int32_t resolution = SaveData::savedResolution;

private:
    glm::ivec2 cellOf(glm::ivec2 position) const;
};

} // namespace Simulation::Worlds::Serialisation
