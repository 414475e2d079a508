#pragma once

#include "Simulation/Data/WaterWorld.h"

#include "Graphics/Terrain/RockDepthsTexture.h"
#include "Simulation/Data/Layers/Animals.h"
#include "Simulation/Data/Layers/Biodiversity.h"
#include "Simulation/Data/Layers/Generic.h"
#include "Simulation/Data/Layers/LandHeight.h"
#include "Simulation/Data/Layers/Plants.h"
#include "Simulation/Data/Layers/WaterOffset.h"
#include "Simulation/Data/Operations/IceFlow.h"
#include "Simulation/Data/Operations/SetRainfall.h"
#include "Simulation/Data/Stores/Animals.h"
#include "Simulation/Data/Stores/Biodiversity.h"
#include "Simulation/Data/Stores/Biome.h"
#include "Simulation/Data/Stores/Biomes/Additional.h"
#include "Simulation/Data/Stores/IceActivation.h"
#include "Simulation/Data/Stores/Measures.h"
#include "Simulation/Data/Stores/Rainfall.h"
#include "Simulation/Data/Stores/RockProperties.h"
#include "Simulation/Data/Stores/Sentinals.h"
#include "Simulation/Worlds/World.h"

#include <cmath>
#include <functional>
#include <memory>

// A world that runs as the game runs it: the real stores of the family,
// registered in the world generator's order, and passive stand-ins holding a
// layer each under the names whose stores have not landed (water offset,
// plants, trees, shrubs, land height). The land is rolling hills of dirt over
// igneous rock; the rain is the BALANCED preset.
namespace RunningWorldSupport {

using namespace Simulation::Data;
using WaterWorldSupport::StandInStore;

inline float hills(glm::ivec2 p) { return 40.0f + 20.0f * std::sin(float(p.x) * 0.07f) * std::cos(float(p.y) * 0.05f); }

inline std::unique_ptr<Simulation::Worlds::World>
makeRunningWorld(Util::Config& settings, glm::ivec2 size, const std::function<float(glm::ivec2)>& land = hills) {
    auto world = std::make_unique<Simulation::Worlds::World>(settings);
    Simulation::Worlds::Config::Root config;
    config.setup.resolution = 1;
    config.setup.dimensions = size;
    world->setConfig(config);
    UpdateService* service = world->updateService.get();
    const auto& root = world->config;
    const auto add = [&](std::unique_ptr<Stores::Store> store) { world->addOptionalStore(std::move(store), false); };
    // In the order the world generator registers them.
    const auto standIn = [&](const char* name) {
        add(std::make_unique<StandInStore<Layers::Flood>>(service, name, size));
    };
    add(std::make_unique<Stores::Water>(service, root, 1, 1, size));
    add(std::make_unique<Stores::Lava>(service, 1, 1, size));
    for (const char* name : {"waterOffset", "plants", "trees", "shrubs"})
        standIn(name);
    add(std::make_unique<Stores::Animals>(service, 1, 1, size));
    add(std::make_unique<Stores::RockProperties>(service, 1, 1, size, 1));
    add(std::make_unique<Stores::Biodiversity>(service, 1, 1, size));
    add(std::make_unique<Stores::Measures>(service));
    add(std::make_unique<Stores::DebugOutput>(service, 1, 1, size));
    add(std::make_unique<Stores::Biome>(service, root, 1, 1, size));
    add(std::make_unique<Stores::Rainfall>(service, 1, 1, size));
    add(std::make_unique<Stores::Biomes::Additional>(service, 1, 1, size));
    standIn("landHeight");
    add(std::make_unique<Stores::Ice>(service, root, 1, 1, size));
    add(std::make_unique<Stores::IceActivation>(service, 1, 1, size, Operations::IceFlow::displayChunkDimensions()));
    add(std::make_unique<Stores::Temperature>(service, root, 1, 1, size));
    add(std::make_unique<Stores::Flood>(service, 1, 1, size));
    add(std::make_unique<Stores::Sentinals>(service, 1, 1, size));
    service->addNamedLayer("rockDepths", Graphics::Terrain::createRockDepthsTexture(size));

    const auto layer = [&](const char* name) {
        service->getLayer(name, 1, {0, 0}, false);
        return service->findLayer(name, 1, {0, 0}).layer;
    };
    Array2D<std::array<float, 16>> water(size, 1);
    Array2D<std::array<float, 8>> rock(size, 1);
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) {
            const float height = land({x, y});
            water.at({x, y}) = {height, 0.0f, height, height};
            rock.at({x, y}) = {0.0f, 4.0f, 1.0f, 9999.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        }
    layer("water")->write(water);
    layer("rockProperties")->write(rock);
    layer("lava")->write(Array2D<std::array<float, 16>>(size, 1));
    layer("ice")->write(Array2D<std::array<float, 8>>(size, 1));
    layer("flood")->write(Array2D<std::array<float, 4>>(size, 1));
    layer("debugOutput")->write(Array2D<std::array<float, 8>>(size, 1));
    layer("additional")->write(Array2D<std::array<std::uint32_t, 16>>(size, 1));
    const auto activation = layer("iceActivation");
    activation->write(Array2D<std::array<float, 2>>(activation->size, 1));
    const std::uint32_t zero = 0;
    for (const auto& buffer : layer("sentinals")->buffers)
        glClearTexImage(buffer->textures[0].texture->getId(), 0, GL_RED_INTEGER, GL_UNSIGNED_INT, &zero);
    Array2D<std::array<float, 10>> rainfall(size, 1);
    layer("rainfall")->write(rainfall);
    layer("temperature");
    for (const char* name :
         {"plants", "trees", "shrubs", "landHeight", "waterOffset", "animals", "biodiversity", "biome"})
        layer(name);
    world->setRainfall(Operations::SetRainfall::defaultOptions(Operations::SetRainfall::BALANCED));
    return world;
}

} // namespace RunningWorldSupport
