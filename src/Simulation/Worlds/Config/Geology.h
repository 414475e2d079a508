#pragma once

#include <cstdint>

namespace Simulation::Worlds::Config {

// Which rock types the generator lays down in a new world's columns.
class Geology {
public:
    virtual ~Geology() = default;

    std::int32_t geology = 0;
};

} // namespace Simulation::Worlds::Config
