#pragma once

#include "Games/Autoplay/Command.h"
#include "Simulation/Worlds/WorldEdit.h"
#include "Util/Clock.h"
#include "Util/Time.h"

namespace Games::Autoplay {

// Applies one world edit through the play mode's edit controls in every
// frame for a real time, as a player holding the brush down would.
class EditCommand : public Command {
public:
    EditCommand(const Simulation::Worlds::WorldEdit& edit, Util::Time duration) : edit(edit), duration(duration) {}

    bool canRun(Util::ObjectRegistry& registry) override;
    bool run(Util::ObjectRegistry& registry) override;

    const Simulation::Worlds::WorldEdit& getEdit() const { return edit; }
    const Util::Time& getDuration() const { return duration; }

private:
    Simulation::Worlds::WorldEdit edit;
    Util::Time duration;
    bool firstRun = true;
    Util::Clock clock;
};

} // namespace Games::Autoplay
