/*
 * Measures what the machine offers and compares it with what a world would cost, giving either a
 * message for the player or no objection. ofThisMachine takes the readings, refusal does the
 * comparison without side effects, and check turns a refusal into an exception. A limit of 0 for
 * the side or the graphics memory means unknown.
 */
#include "Simulation/Worlds/Generators/MachineLimits.h"

#include "Simulation/Worlds/Generators/Generator.h"
#include "Util/Memory.h"

#include <epoxy/gl.h>
#include <fmt/format.h>

namespace Simulation::Worlds::Generators {

namespace {

// Free video memory in bytes where the driver tells it, else 0. Both queries
// answer in KiB; ATI's first value is the free memory of the texture pool.
std::uint64_t freeGraphicsMemory() {
    // Four values because the ATI query writes four. Starting from zero makes a query that writes
    // nothing read as unknown.
    GLint kib[4] = {0, 0, 0, 0};
    if (epoxy_has_gl_extension("GL_NVX_gpu_memory_info"))
        glGetIntegerv(GL_GPU_MEMORY_INFO_CURRENT_AVAILABLE_VIDMEM_NVX, kib);
    else if (epoxy_has_gl_extension("GL_ATI_meminfo"))
        glGetIntegerv(GL_TEXTURE_FREE_MEMORY_ATI, kib);
    return kib[0] > 0 ? std::uint64_t(kib[0]) * 1024 : 0;
}

// Decimal units: 1,500,000,000 bytes reads "1.5 GB" and 250,000,000 reads "250 MB".
std::string amount(std::uint64_t bytes) {
    return bytes >= 1000000000 ? fmt::format("{:.1f} GB", double(bytes) / 1e9)
                               : fmt::format("{:.0f} MB", double(bytes) / 1e6);
}

} // namespace

// Asks OpenGL, so it has to run on the main thread.
MachineLimits MachineLimits::ofThisMachine() {
    MachineLimits limits;
    limits.largestSide = Generator::largestWorldSide();
    limits.graphicsBytes = freeGraphicsMemory();
    limits.availableBytes = Util::Memory::available();
    return limits;
}

// Returns the first reason that applies, or nothing when the world fits; a cost exactly equal to
// the free amount is accepted.
std::optional<std::string> MachineLimits::refusal(glm::ivec2 cells, const WorldCost& cost) const {
    const std::string world = fmt::format("This world is {} × {} cells", cells.x, cells.y);
    if (largestSide > 0 && (cells.x > largestSide || cells.y > largestSide))
        return fmt::format("{}, and this computer's graphics can make worlds of at most {} cells a side. "
                           "Try a smaller world.",
                           world, largestSide);
    // With graphics memory known, the two costs are checked against separate pools. Needing 3 GB
    // of graphics memory and 2 GB of memory passes with 6 GB and 4 GB free.
    if (graphicsBytes > 0) {
        if (cost.graphicsBytes > graphicsBytes)
            return fmt::format("{} and needs {} of graphics memory, but the graphics card has {} free. "
                               "Try a smaller world.",
                               world, amount(cost.graphicsBytes), amount(graphicsBytes));
        if (cost.memoryBytes > availableBytes)
            return fmt::format("{} and needs {} of memory, but this computer has {} free. Try a smaller world, "
                               "or close other programs.",
                               world, amount(cost.memoryBytes), amount(availableBytes));
        return std::nullopt;
    }
    // With graphics memory unknown, both costs are charged to main memory: the same 3 GB and 2 GB
    // are refused when 4 GB is free.
    if (cost.total() > availableBytes)
        return fmt::format("{} and needs {} of memory ({} for its layers on the graphics side and {} to build "
                           "them), but this computer has {} free. Try a smaller world, or close other programs.",
                           world, amount(cost.total()), amount(cost.graphicsBytes), amount(cost.memoryBytes),
                           amount(availableBytes));
    return std::nullopt;
}

void MachineLimits::check(glm::ivec2 cells, const WorldCost& cost) const {
    if (const auto why = refusal(cells, cost))
        throw WorldTooLargeException(*why);
}

} // namespace Simulation::Worlds::Generators
