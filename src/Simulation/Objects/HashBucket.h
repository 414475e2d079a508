#pragma once

#include "Simulation/Objects/HashNode.h"

#include <vector>

namespace Simulation::Objects {

// A leaf of the spatial index: the objects entered in one cell.
class HashBucket : public HashNode {
public:
    HashBucket(glm::vec3 centre, glm::vec3 halfExtents) : HashNode(centre, halfExtents, true) {}

    void collectRayHits(const HashRay& ray, std::unordered_set<Entities::Handle>& hits) const override;
    // Buckets keep the range their objects widened; never refit.
    void refit() override {}

    // Widens the vertical range to hold an object from its base to its top:
    // the range only prunes rays, and one that stopped at the base would hide
    // objects from rays that cross them higher up.
    void widen(float bottom, float top);

    std::vector<Entities::Handle> objects; // in order of entry
    bool hasRange = false;
};

} // namespace Simulation::Objects
