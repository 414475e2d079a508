#pragma once

#include "Simulation/Export/Minecraft/BlockState.h"

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Simulation::Export::Minecraft {

// The states every registry starts with, in id order: the exporter and the
// tests may rely on "minecraft:air" being 1 and so on.
extern const std::array<BlockState, 17> defaultBlockStates;

// Block states as small ids, one registry per export or per file read. Ids are
// given out in order and never reused. Registering is single-threaded; once
// the export's workers run they only look up.
class BlockRegistry {
public:
    // Every registry starts with the default states, so air has this id in all.
    static constexpr int32_t airId = 1;

    BlockRegistry();

    // Exception "Block not found in registry: {name}" for a state nobody registered.
    int32_t getId(const BlockState& state) const;
    int32_t getOrAdd(const BlockState& state);
    // Exception "Block id not found in registry: {id}".
    const BlockState& getState(int32_t id) const;

    int32_t size() const { return nextId; }

private:
    int32_t nextId = 0;
    // Ids are dense from 0, so the reverse map is a plain vector.
    std::vector<BlockState> byId;
    std::unordered_map<BlockState, int32_t, BlockStateHash> byState;
};

} // namespace Simulation::Export::Minecraft
