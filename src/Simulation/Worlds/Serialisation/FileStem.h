#pragma once

#include <string>

namespace Simulation::Worlds::Serialisation {

// Refuses a save name or scenario id that could name a file outside its
// folder: empty, ".", "..", or holding a folder separator or a NUL. The
// exception's text says which.
void checkFileStem(const std::string& stem, const std::string& what);

} // namespace Simulation::Worlds::Serialisation
