#pragma once

#include "Games/DebugPages/SubInterface.h"

#include <cstdint>

namespace Simulation::Worlds {
class World;
}

namespace Graphics::GUI::Interfaces::Debug {

// The "world" page: steps the world once by hand, adds and removes optional
// stores, and reads the ice pass's sentinel at the map's first cell.
class World : public SubInterface {
public:
    World(Debug::Interface& debugInterface, Simulation::Worlds::World& world);

    void draw(const glm::ivec2& windowSize, const Simulation::Data::TimeElapsed& time) override;

    // The last sentinel read, shared by every world page (0 until the first read).
    static std::uint32_t lastSentinelValue();

private:
    void stepWorld();
    void drawStores();
    void readSentinel();

    Simulation::Worlds::World& world;
};

} // namespace Graphics::GUI::Interfaces::Debug
