#pragma once

#include "Simulation/Worlds/Generators/Generator.h"

#include <memory>
#include <string>
#include <vector>

namespace Simulation::Worlds::Generators {

// Makes a procedural generator from its name, as the developer tools and the
// performance runs list them.
class Factory {
public:
    class GeneratorNotFound : public ::Exception {
    public:
        using ::Exception::Exception;
    };

    // The name must match exactly (case, spaces and underscores included).
    static std::unique_ptr<Generator> create(const std::string& name);
    // Every name `create` takes, in the order the developer tools offer them.
    static std::vector<std::string> names();
};

} // namespace Simulation::Worlds::Generators
