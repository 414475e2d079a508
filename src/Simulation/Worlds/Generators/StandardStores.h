#pragma once

#include <glm/vec2.hpp>

#include <memory>
#include <vector>

namespace Simulation::Data::Stores {
class Manager;
class Store;
} // namespace Simulation::Data::Stores

namespace Simulation::Worlds::Config {
class Root;
}

namespace Simulation::Worlds::Generators {

// The twenty stores every world holds, in the order they are registered,
// made for a world of `size` cells and its configuration, which they keep.
// Making them makes no layer: a world's cost is read from them before it is
// made.
std::vector<std::unique_ptr<Data::Stores::Store>> createStandardStores(Data::Stores::Manager* manager,
                                                                       const Config::Root& config, glm::ivec2 size);

} // namespace Simulation::Worlds::Generators
