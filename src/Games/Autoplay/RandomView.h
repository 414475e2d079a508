#pragma once

#include "Games/Autoplay/Player.h"

namespace Simulation::Worlds {
class World;
}

namespace Games::Autoplay {

// Starts a sample world, then only keeps moving the camera: bursts of short
// close looks, then one longer look from further away.
class RandomView : public Player {
public:
    RandomView();
    void step(Util::ObjectRegistry& registry) override;

private:
    void queueRound(const Simulation::Worlds::World& world);
};

} // namespace Games::Autoplay
