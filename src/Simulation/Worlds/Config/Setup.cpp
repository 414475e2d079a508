/*
 * Builds a setup from name and dimensions; seed and both resolutions keep their defaults.
 */
#include "Simulation/Worlds/Config/Setup.h"

namespace Simulation::Worlds::Config {

Setup::Setup(std::string name, glm::ivec2 dimensions) : name(std::move(name)), dimensions(dimensions) {}

} // namespace Simulation::Worlds::Config
