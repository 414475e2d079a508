#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Simulation::Export::Minecraft {

class BlockRegistry;

// What the height maps of a chunk ask of each block: whether it is there at
// all, stops what moves, holds a fluid, or is leaves. By registry id, taken
// once per export from the states registered before the workers start.
class BlockKinds {
public:
    explicit BlockKinds(const BlockRegistry& registry);

    bool isAir(int32_t id) const { return kindOf(id) == 0; }
    bool blocksMotion(int32_t id) const { return (kindOf(id) & solid) != 0; }
    // Blocks motion or holds a fluid: the surface rain and mobs stop on.
    bool motionBlocking(int32_t id) const { return (kindOf(id) & (solid | fluid)) != 0; }
    bool isLeaves(int32_t id) const { return (kindOf(id) & leaves) != 0; }

private:
    static constexpr uint8_t present = 1;
    static constexpr uint8_t solid = 2;
    static constexpr uint8_t fluid = 4;
    static constexpr uint8_t leaves = 8;

    // Ids past the registered ones are taken as solid blocks.
    uint8_t kindOf(int32_t id) const {
        return id >= 0 && size_t(id) < kinds.size() ? kinds[size_t(id)] : uint8_t(present | solid);
    }

    std::vector<uint8_t> kinds;
};

} // namespace Simulation::Export::Minecraft
