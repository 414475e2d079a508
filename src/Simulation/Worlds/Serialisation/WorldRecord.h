#pragma once

#include "Simulation/Worlds/Generators/MachineLimits.h"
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
// A full read decodes no grid of a world this machine cannot make: the game
// passes MachineLimits::ofThisMachine(), and a save whose world would take
// more (its grids, and every layer at the world's side) is refused with
// WorldOutOfMemoryException, saying the figures, before any of its layers
// costs memory. The default limits leave only the format's own.
SaveData readWorld(const Util::Serialisation::NBT::Tag& tag, ReadMode mode = ReadMode::Full,
                   const Generators::MachineLimits& machine = {});

} // namespace Simulation::Worlds::Serialisation
