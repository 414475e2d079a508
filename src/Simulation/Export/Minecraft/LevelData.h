#pragma once

#include "Util/Serialisation/Buffer.h"

#include <cstdint>
#include <string>

namespace Simulation::Export::Minecraft {

// What varies between exported worlds' "level.dat" files besides the time.
struct LevelInfo {
    LevelInfo(std::string name, int32_t spawnY) : name(std::move(name)), spawnY(spawnY) {}

    std::string name;
    int32_t spawnY;
};

// The whole gzip-compressed "level.dat" of an exported world: a flat,
// featureless overworld in spectator mode with commands allowed. Writes nothing
// to disk.
Util::Serialisation::Buffer writeLevelData(const LevelInfo& info);

} // namespace Simulation::Export::Minecraft
