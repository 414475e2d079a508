/*
 * Stamps plant shapes into a region, block by block or by handing over to a randomly picked
 * variant. The reach is worked out once, at construction, and does not follow later changes to the
 * blocks or members.
 */
#include "Simulation/Export/Minecraft/TreeTemplate.h"

#include "Simulation/Export/Minecraft/Region.h"

#include <algorithm>
#include <cstdlib>

namespace Simulation::Export::Minecraft {

TreeTemplate::TreeTemplate(std::string name, std::vector<PlacedBlock> blocks)
    : name(std::move(name)), blocks(std::move(blocks)) {
    // The parameter of the same name has been moved from, so the member is read.
    for (const PlacedBlock& block : this->blocks)
        reach = std::max({reach, std::abs(block.x), std::abs(block.z)});
}

void TreeTemplate::place(Region& region, glm::ivec3 origin, std::mt19937&) const {
    for (const PlacedBlock& block : blocks) {
        const int32_t level = origin.y + block.y;
        region.setBlocks({origin.x + block.x, origin.z + block.z}, level, level, block.id);
    }
}

CollectionTreeTemplate::CollectionTreeTemplate(std::string name, std::vector<TreeTemplate> members)
    : TreeTemplate(std::move(name), {}), members(std::move(members)) {
    for (const TreeTemplate& member : this->members)
        reach = std::max(reach, member.reach);
}

void CollectionTreeTemplate::place(Region& region, glm::ivec3 origin, std::mt19937& random) const {
    // Keeps the modulo from dividing by zero. With three members, a draw of 7 picks member 1.
    if (members.empty())
        return;
    members[random() % members.size()].place(region, origin, random);
}

} // namespace Simulation::Export::Minecraft
