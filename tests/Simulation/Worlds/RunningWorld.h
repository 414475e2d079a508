#pragma once

#include "Simulation/Data/WaterWorld.h"

#include "Graphics/Terrain/RockDepthsTexture.h"
#include "Simulation/Data/Layers/Animals.h"
#include "Simulation/Data/Layers/Biodiversity.h"
#include "Simulation/Data/Layers/Generic.h"
#include "Simulation/Data/Layers/LandHeight.h"
#include "Simulation/Data/Layers/Layer.h"
#include "Simulation/Data/Layers/Plants.h"
#include "Simulation/Data/Layers/WaterOffset.h"
#include "Simulation/Data/Operations/IceFlow.h"
#include "Simulation/Data/Operations/SetRainfall.h"
#include "Simulation/Data/Stores/Water.h"
#include "Simulation/Data/UpdateService.h"
#include "Simulation/Worlds/Generators/Generator.h"
#include "Simulation/Worlds/World.h"

#include <epoxy/gl.h>

#include <cmath>
#include <functional>
#include <memory>

// A world that runs as the game runs it, made by the world generator with
// every real store. The land is rolling hills of dirt over igneous rock; the
// rain is the BALANCED preset.
namespace RunningWorldSupport {

using namespace Simulation::Data;
using WaterWorldSupport::StandInStore;

inline float hills(glm::ivec2 p) { return 40.0f + 20.0f * std::sin(float(p.x) * 0.07f) * std::cos(float(p.y) * 0.05f); }

// Land from a function, 4 of dirt over igneous rock all the way down.
class LandGenerator : public Simulation::Worlds::Generators::Generator {
public:
    explicit LandGenerator(std::function<float(glm::ivec2)> land) : land(std::move(land)) {}

    WaterFormat waterCell(const Simulation::Worlds::Config::Root&, glm::ivec2 position) override {
        const float height = land(position);
        WaterFormat cell;
        cell.values[0] = height;
        cell.values[2] = height;
        cell.values[3] = height;
        return cell;
    }
    RockPropertiesFormat rockPropertiesCell(const Simulation::Worlds::Config::Root&, glm::ivec2,
                                            const WaterFormat&) override {
        return {{0.0f, 4.0f, 1.0f, 9999.0f, 0.0f, 0.0f, 0.0f, 0.0f}};
    }

private:
    std::function<float(glm::ivec2)> land;
};

inline std::unique_ptr<Simulation::Worlds::World>
makeRunningWorld(Util::Config& settings, glm::ivec2 size, const std::function<float(glm::ivec2)>& land = hills) {
    auto world = std::make_unique<Simulation::Worlds::World>(settings);
    Simulation::Worlds::Config::Root config;
    config.setup.resolution = 1;
    config.setup.dimensions = size;
    config.rainfall.presetKind = Operations::SetRainfall::BALANCED;
    LandGenerator(land).createWorld(*world, config);
    // The sentinels start clear, as the water passes expect of a fresh world.
    const std::uint32_t zero = 0;
    for (const auto& buffer : world->updateService->findLayer("sentinals", 1, {0, 0}).layer->buffers)
        glClearTexImage(buffer->textures[0].texture->getId(), 0, GL_RED_INTEGER, GL_UNSIGNED_INT, &zero);
    return world;
}

} // namespace RunningWorldSupport
