#pragma once

#include "Games/DebugPages/SubInterface.h"

#include <cstdint>
#include <string>

namespace Simulation::Worlds {
class World;
}
namespace Simulation::Objects {
class Manager;
}

namespace Graphics::GUI::Interfaces::Debug {

// The "memory" page: what each data store of the world holds, what the
// tracked buffers hold, and the machine's and the process's figures.
class Memory : public SubInterface {
public:
    // Without a world the page leaves out the stores, without an objects
    // manager the objects.
    Memory(Debug::Interface& debugInterface, Simulation::Worlds::World* world,
           Simulation::Objects::Manager* objects);

    void draw(const glm::ivec2& windowSize, const Simulation::Data::TimeElapsed& time) override;

    // Whole mebibytes, rounded to the nearest, with "Mb" straight after.
    static std::string formatMegabytes(std::uint64_t bytes);

private:
    void drawStores() const;
    void drawObjects() const;

    Simulation::Worlds::World* world;
    Simulation::Objects::Manager* objects;
};

} // namespace Graphics::GUI::Interfaces::Debug
