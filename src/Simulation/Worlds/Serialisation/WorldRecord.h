#pragma once

#include "Simulation/Worlds/Serialisation/SaveData.h"
#include "Util/Serialisation/NBT/Tags.h"

#include <memory>

namespace Simulation::Worlds::Serialisation {

enum class ReadMode { Full = 0, HeaderOnly = 1 };

// The `world` compound of a save: meta, config, worldData.
std::unique_ptr<Util::Serialisation::NBT::TagCompound> writeWorld(const SaveData& data);

// The record a `world` compound holds. Both modes require the data compound
// and its land heights; with HeaderOnly no grid is decoded and every grid
// stays without data.
//
// A full read decodes no grid of a world longer than `largestSide` cells a
// side. The game passes the largest world this machine can make
// (Generators::Generator::largestWorldSide()): a save claiming more is
// refused with WorldOutOfMemoryException, as making the world would be,
// before any of its layers costs memory. A side of 0 (no driver answered)
// leaves only the format's own limit.
SaveData readWorld(const Util::Serialisation::NBT::Tag& tag, ReadMode mode = ReadMode::Full,
                   int largestSide = SaveData::maxSide);

} // namespace Simulation::Worlds::Serialisation
