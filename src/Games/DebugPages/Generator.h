#pragma once

#include "Games/DebugPages/SubInterface.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace Games {
class Controller;
}
namespace Simulation::Worlds {
class World;
}

namespace Graphics::GUI::Interfaces::Debug {

// The "generator" page: makes a new world with a procedural generator, a
// seed and a size, and restarts the play mode with it.
class Generator : public SubInterface {
public:
    // The generator the height drags belong to.
    static constexpr const char* slopeWithHeights = "quillmere slope";

    // The runner is only asked to switch modes, so its controller side is enough.
    Generator(Debug::Interface& debugInterface, Games::Controller& runner, Simulation::Worlds::World& world);

    void draw(const glm::ivec2& windowSize, const Simulation::Data::TimeElapsed& time) override;

    // The combo's entries, in the order offered, as the generator factory names them.
    static const std::vector<std::string>& generatorNames();

private:
    void generate();

    Games::Controller& runner;
    // Kept for the page's lifetime; the new world goes to the next play mode instead.
    Simulation::Worlds::World& world;
    glm::ivec2 dimensions{512, 512};
    std::int32_t seed = 13;
    std::int32_t generatorIndex = 0;
    float topHeight = 200.0f;
    float bottomHeight = -100.0f;
    float noiseAmount = 1.0f;
    // Why the last "Generate" made no world; the running one is kept.
    std::string failure;
};

} // namespace Graphics::GUI::Interfaces::Debug
