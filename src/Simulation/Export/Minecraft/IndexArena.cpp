/*
 * Hands out zeroed blocks one after another from the newest slab, adding a slab when it is full.
 */
#include "Simulation/Export/Minecraft/IndexArena.h"

namespace Simulation::Export::Minecraft {

uint8_t* IndexArena::take() {
    if (used == blocksPerSlab) {
        slabs.emplace_back(new uint8_t[blockBytes * blocksPerSlab]());
        used = 0;
    }
    return slabs.back().get() + blockBytes * used++;
}

} // namespace Simulation::Export::Minecraft
