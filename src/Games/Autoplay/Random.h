#pragma once

#include "Games/Autoplay/Player.h"

#include <glm/vec2.hpp>

namespace Simulation::Worlds {
class World;
}

namespace Games::Autoplay {

// Starts the sandbox's test world, then keeps editing the land and moving the
// camera at random places of it, drawing from the game's shared generator.
class Random : public Player {
public:
    Random();
    void step(Util::ObjectRegistry& registry) override;

    // A point of the world, x drawn first.
    static glm::vec2 randomPoint(const Simulation::Worlds::World& world);

private:
    void queueRound(const Simulation::Worlds::World& world);
    void queueEdit(glm::vec2 point);
};

} // namespace Games::Autoplay
