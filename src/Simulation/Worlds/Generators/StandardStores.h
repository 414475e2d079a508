#pragma once

#include <memory>
#include <vector>

namespace Simulation::Data::Stores {
class Store;
}

namespace Simulation::Worlds {
class World;
}

namespace Simulation::Worlds::Generators {

// The twenty stores every world holds, in the order they are registered,
// made for the world's configuration (set before).
std::vector<std::unique_ptr<Data::Stores::Store>> createStandardStores(World& world);

} // namespace Simulation::Worlds::Generators
