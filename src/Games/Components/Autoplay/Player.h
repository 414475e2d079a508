#pragma once

#include "Games/Components/Autoplay/Keyframe.h"
#include "Games/Components/Component.h"

#include <cstdint>
#include <vector>

namespace Controls {
class TerrainCamera;
}

namespace Simulation::Worlds {
class World;
}

namespace Games::Components::Autoplay {

// Plays a scripted timeline over a world, timed by the world's clock from
// the player's first update: at most one keyframe starts a frame, and every
// started one is applied again while it lasts.
class Player : public Component {
public:
    // The camera may be null: the keyframes' camera settings are then skipped.
    Player(Simulation::Worlds::World* world, Controls::TerrainCamera* camera);

    void setKeyframes(const std::vector<Keyframe>& value) { keyframes = value; }
    void update(const Simulation::Data::TimeElapsed& time) override;

    const std::vector<Keyframe>& getActive() const { return active; }

private:
    void apply(const Keyframe& keyframe);

    Simulation::Worlds::World* world;
    Controls::TerrainCamera* camera;
    std::vector<Keyframe> keyframes;
    std::vector<Keyframe> active;
    std::int32_t next = 0;
    bool waitingForStart = true;
    double startTime = 0.0;
};

} // namespace Games::Components::Autoplay
