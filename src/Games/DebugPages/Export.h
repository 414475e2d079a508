#pragma once

#include "Games/DebugPages/SubInterface.h"

#include <string>

namespace Games {
class Controller;
}
namespace Simulation::Worlds {
class World;
}

namespace Graphics::GUI::Interfaces::Debug {

// The "export" page: a quick save of the bare world compound into the saves
// folder and a load of it that restarts the play mode with the loaded world.
// Built only when "secret_export_enabled" is set.
class Export : public SubInterface {
public:
    Export(Debug::Interface& debugInterface, Simulation::Worlds::World& world, Games::Controller& runner);

    void draw(const glm::ivec2& windowSize, const Simulation::Data::TimeElapsed& time) override;

    // The file name field, shared by every export page ("test.dhs" at first).
    static std::string& fileName();

private:
    void save();
    void load();

    Simulation::Worlds::World& world;
    Games::Controller& runner;
    // Why the last save or load did not happen; shown under the buttons.
    std::string failure;
};

} // namespace Graphics::GUI::Interfaces::Debug
