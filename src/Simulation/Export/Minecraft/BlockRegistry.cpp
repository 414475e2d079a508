/*
 * Numbers block states in the order they are first registered, with a hash map from state to id
 * and a vector from id to state. Both grow together in getOrAdd, which keeps the vector's size
 * equal to nextId.
 */
#include "Simulation/Export/Minecraft/BlockRegistry.h"

#include "Util/Exception.h"

namespace Simulation::Export::Minecraft {

// The chunks declare data version 3578 (1.20.2), which still calls short grass
// "minecraft:grass"; later versions rename it as they upgrade the chunk, while
// 1.20.2 itself would drop a "minecraft:short_grass" as an unknown block.
const std::array<BlockState, 17> defaultBlockStates = {
    BlockState("minecraft:dirt"),          BlockState("minecraft:air"),          BlockState("minecraft:stone"),
    BlockState("minecraft:grass_block"),   BlockState("minecraft:grass"),        BlockState("minecraft:sand"),
    BlockState("minecraft:water"),         BlockState("minecraft:bedrock"),      BlockState("minecraft:oak_log"),
    BlockState("minecraft:oak_leaves"),    BlockState("minecraft:deepslate"),    BlockState("minecraft:sandstone"),
    BlockState("minecraft:jungle_leaves"), BlockState("minecraft:spruce_log"),   BlockState("minecraft:spruce_leaves"),
    BlockState("minecraft:snow_block"),    BlockState("minecraft:snow"),
};

// The array's order fixes the ids: air is second and so gets 1, the value of airId.
BlockRegistry::BlockRegistry() {
    for (const auto& state : defaultBlockStates)
        getOrAdd(state);
}

// Name and properties must both match: water with another level than "0" is not found by the
// default water.
int32_t BlockRegistry::getId(const BlockState& state) const {
    const auto found = byState.find(state);
    if (found == byState.end())
        throw Exception("Block not found in registry: " + state.name);
    return found->second;
}

int32_t BlockRegistry::getOrAdd(const BlockState& state) {
    // One lookup both searches and inserts; a known state keeps its id and uses up no number.
    const auto [found, added] = byState.emplace(state, nextId);
    if (added) {
        byId.push_back(state);
        ++nextId;
    }
    return found->second;
}

// The reference points into the vector, so a later getOrAdd that adds a state may invalidate it.
const BlockState& BlockRegistry::getState(int32_t id) const {
    if (id < 0 || id >= nextId)
        throw Exception("Block id not found in registry: " + std::to_string(id));
    return byId[size_t(id)];
}

} // namespace Simulation::Export::Minecraft
