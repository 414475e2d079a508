#pragma once

#include "Controls/World.h"
#include "Util/Signal.h"

namespace Games {

// The play mode's brush: the world's controls, telling of every edit that
// reaches the world (those the scenario refuses never do), so the play mode
// knows the world holds work no save has kept.
class PlayControls : public Controls::World {
public:
    using Controls::World::World;

    Util::Signal<bool> editApplied;

protected:
    void applyToWorld(const Simulation::Worlds::WorldEdit& value) override;
};

} // namespace Games
