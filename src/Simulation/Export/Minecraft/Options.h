#pragma once

#include "Simulation/Export/Options.h"

#include <optional>
#include <string>

namespace Simulation::Export::Minecraft {

struct Options : public Export::Options {
    // Blocks along the world's shorter side.
    int size = 1024;
    std::string worldName = "durnholt export";
    // The folder the world folder is made in (UTF-8).
    std::string folder;
    // The highest block level asked for; empty picks it from the land.
    std::optional<int> heightLimit;
    // The level at which world height 0 lies.
    int seaLevel = 32;
    std::string theme = "default";
};

} // namespace Simulation::Export::Minecraft
