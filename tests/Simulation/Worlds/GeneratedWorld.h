#pragma once

#include "Simulation/Worlds/Config/Root.h"
#include "Simulation/Worlds/Generators/Factory.h"
#include "Simulation/Worlds/World.h"
#include "Util/Config.h"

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
    for (int frame = 0; frame < 4 * steps && world->stepCount < steps; ++frame)
        world->update();
    return world;
}

} // namespace GeneratedWorldSupport
