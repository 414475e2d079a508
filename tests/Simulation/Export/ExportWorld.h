#pragma once

#include "Simulation/Data/WaterWorld.h"

#include "Simulation/Data/Layers/Biomes/Biome.h"
#include "Simulation/Data/Layers/Flood.h"
#include "Simulation/Data/Layers/Ice.h"
#include "Simulation/Data/Layers/RockProperties.h"
#include "Simulation/Data/Layers/Water.h"
#include "Simulation/Data/Layers/WaterOffset.h"
#include "Simulation/Worlds/World.h"
#include "Support/TempFolder.h"
#include "Util/Config.h"
#include "Util/ConfigSupport.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// A world holding the five layers an export reads, each in a stand-in store
// of its real layer class at the world's resolution, made the way a new map
// is: the setup's dimensions in map units, divided by the resolution into
// cells. Needs the GL context.
namespace ExportWorldSupport {

using namespace Simulation::Data;
using WaterWorldSupport::StandInStore;

class ExportWorld {
public:
    // Every layer but those named in `leaveOut`.
    ExportWorld(glm::ivec2 mapDimensions, int resolution, const std::vector<std::string>& leaveOut = {})
        : xdg("XDG_DATA_HOME", home.path().string()), settings(std::make_unique<Util::Config>()),
          world(std::make_unique<Simulation::Worlds::World>(*settings)) {
        Simulation::Worlds::Config::Root config;
        config.setup.resolution = resolution;
        config.setup.dimensions = mapDimensions;
        world->setConfig(config);
        const auto wanted = [&](const char* name) {
            return std::find(leaveOut.begin(), leaveOut.end(), name) == leaveOut.end();
        };
        if (wanted("water"))
            add<Layers::Water>("water");
        if (wanted("waterOffset"))
            add<Layers::WaterOffset>("waterOffset");
        if (wanted("rockProperties"))
            add<Layers::RockProperties>("rockProperties");
        if (wanted("biome"))
            add<Layers::Biomes::Biome>("biome");
        if (wanted("ice"))
            add<Layers::Ice>("ice");
    }

    // A stand-in store under the name, its layer made at once.
    template <typename LayerClass>
    Layers::Layer& add(const std::string& name) {
        const int resolution = world->resolution;
        world->addOptionalStore(
            std::make_unique<StandInStore<LayerClass>>(world->updateService.get(), name, world->size, resolution),
            false);
        return *world->updateService->getLayer(name, resolution, {0, 0}, false).layer;
    }

    Layers::Layer& layer(const std::string& name) {
        return *world->updateService->findLayer(name, world->resolution, {0, 0}).layer;
    }

    TempFolder home;
    ConfigSupport::ScopedEnv xdg;
    std::unique_ptr<Util::Config> settings;
    std::unique_ptr<Simulation::Worlds::World> world;
};

} // namespace ExportWorldSupport
