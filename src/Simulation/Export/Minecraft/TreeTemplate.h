#pragma once

#include "Simulation/Export/Minecraft/Schematic.h"

#include <glm/vec3.hpp>
#include <random>
#include <string>
#include <vector>

namespace Simulation::Export::Minecraft {

class Region;

// A plant's shape, stamped into regions by the export's workers at once; it
// is only read while they run.
class TreeTemplate {
public:
    TreeTemplate(std::string name, std::vector<PlacedBlock> blocks);
    virtual ~TreeTemplate() = default;
    TreeTemplate(const TreeTemplate&) = default;
    TreeTemplate(TreeTemplate&&) noexcept = default;

    // Origin: x and z in region columns, y a level. Blocks that fall outside
    // the region or the chunk's levels are dropped, so a tree rooted across a
    // border is cut there. Collections draw their pick from random, which
    // belongs to the calling worker.
    virtual void place(Region& region, glm::ivec3 origin, std::mt19937& random) const;

    std::string name;
    std::vector<PlacedBlock> blocks;
    // The farthest any of its blocks lies from the origin's column along x or
    // z, so a placement can be kept inside the map whole.
    int reach = 0;
};

// Variants of one plant; every placement stamps one of them, picked by the
// next draw modulo their number. Its reach is the farthest of theirs.
class CollectionTreeTemplate : public TreeTemplate {
public:
    CollectionTreeTemplate(std::string name, std::vector<TreeTemplate> members);

    void place(Region& region, glm::ivec3 origin, std::mt19937& random) const override;

    std::vector<TreeTemplate> members;
};

} // namespace Simulation::Export::Minecraft
