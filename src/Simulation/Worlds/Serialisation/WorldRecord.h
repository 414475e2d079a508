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
SaveData readWorld(const Util::Serialisation::NBT::Tag& tag, ReadMode mode = ReadMode::Full);

} // namespace Simulation::Worlds::Serialisation
