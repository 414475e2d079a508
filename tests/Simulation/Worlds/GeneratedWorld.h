#pragma once

#include "Simulation/Data/UpdateService.h"
#include "Simulation/Worlds/Config/Root.h"
#include "Simulation/Worlds/Generators/Factory.h"
#include "Simulation/Worlds/World.h"
#include "Util/Config.h"

#include <epoxy/gl.h>

#include <limits>
#include <memory>
#include <string>

// A world as a player gets it: made by one of the game's own generators,
// with every store the generator registers, then stepped as the game steps
// it so every pass has written its layers.
namespace GeneratedWorldSupport {

struct Recipe {
    const char* generator;
    int geology;
};

inline std::unique_ptr<Simulation::Worlds::World> makeGeneratedWorld(Util::Config& settings, const Recipe& recipe,
                                                                     glm::ivec2 size, int steps = 120) {
    auto world = std::make_unique<Simulation::Worlds::World>(settings);
    Simulation::Worlds::Config::Root config;
    config.setup = Simulation::Worlds::Config::Setup(recipe.generator, size);
    // One cell a map unit, so a small test world still has cells to look at.
    config.setup.resolution = 1;
    config.setup.seed = 5;
    config.geology.geology = recipe.geology;
    Simulation::Worlds::Generators::Factory::create(recipe.generator)->createWorld(*world, config);
    world->startThreads();
    for (int frame = 0; frame < 4 * steps && world->stepCount < steps; ++frame) {
        world->update();
        // A frame's updates get what is left of its time budget, so on a
        // loaded machine the layers a step asks for (biomes, animals,
        // biodiversity, temperature) would be worked out steps later, over
        // other water, and one seed would make different worlds. Each frame's
        // work is finished before the next frame, as on an idle machine.
        for (int round = 0; round < 100000 && world->updateService->jobCount() > 0; ++round) {
            world->updateService->process(std::numeric_limits<float>::max());
            glFinish();
        }
    }
    return world;
}

} // namespace GeneratedWorldSupport
