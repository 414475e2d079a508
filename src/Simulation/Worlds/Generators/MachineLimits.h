#pragma once

#include "Simulation/Worlds/Generators/WorldCost.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace Simulation::Worlds::Generators {

// What this machine can give a world: the longest side its textures take,
// and the memory it has free. A default record limits nothing.
struct MachineLimits {
    // Cells a side; 0 where no driver answered.
    int largestSide = 0;
    // Free on the graphics card, where the driver says (0 where it does not:
    // the layers then come out of the computer's memory, as they do on a
    // renderer that draws on the processor).
    std::uint64_t graphicsBytes = 0;
    // What this process may still allocate.
    std::uint64_t availableBytes = std::numeric_limits<std::uint64_t>::max();

    // Asks the driver (GL_NVX_gpu_memory_info, GL_ATI_meminfo) and the system
    // (main thread: asks OpenGL).
    static MachineLimits ofThisMachine();

    // Why a world of `cells` costing `cost` cannot be made here, in plain
    // words with the figures; nothing when it can.
    std::optional<std::string> refusal(glm::ivec2 cells, const WorldCost& cost) const;
    // Throws WorldTooLargeException with the refusal, if there is one.
    void check(glm::ivec2 cells, const WorldCost& cost) const;
};

} // namespace Simulation::Worlds::Generators
