#pragma once

#include "Util/Serialisation/NBT/Cast.h"
#include "Util/Serialisation/NBT/Tags.h"

#include <string>

namespace Simulation::Export::Minecraft {

// The tag as a compound, or FileNotImportable with the reason: the readers
// report a wrongly shaped part of the tree in the format's own words.
const Util::Serialisation::NBT::TagCompound& compoundOr(const Util::Serialisation::NBT::Tag& tag,
                                                        const std::string& reason);

} // namespace Simulation::Export::Minecraft
