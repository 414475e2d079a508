#pragma once

#include "Platform/Entities/Handle.h"

#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <unordered_set>

namespace Simulation::Objects {

// A line for the spatial index's ray query.
struct HashRay {
    glm::vec3 origin;
    glm::vec3 direction;

    bool usable() const;
    // The slab test on the whole line, behind the origin too.
    bool crosses(glm::vec3 low, glm::vec3 high) const;
    // How far along the direction, in its own lengths, the ray first meets
    // the box going forward: 0 when the origin is inside, nothing when the
    // box lies wholly behind the origin or off the line.
    std::optional<float> entersAt(glm::vec3 low, glm::vec3 high) const;
};

namespace Components {
struct Location;
}

// An object's box as the index sees it: its footprint around the position in
// x and z, and from its base up by its height.
struct ObjectBox {
    glm::vec3 low;
    glm::vec3 high;

    static ObjectBox of(const Components::Location& location);
    // 0 inside the box.
    float squaredDistanceTo(glm::vec3 point) const;
};

// One interior node of the spatial index's quadtree over x and z. Child i
// covers the half with x at or above the centre when bit 0 is set, and with z
// at or above it when bit 1 is set.
class HashNode {
public:
    HashNode(glm::vec3 centre, glm::vec3 halfExtents, bool bucket = false)
        : centre(centre), halfExtents(halfExtents), bucket(bucket) {}
    virtual ~HashNode() = default;
    HashNode(const HashNode&) = delete;
    HashNode& operator=(const HashNode&) = delete;

    virtual void collectRayHits(const HashRay& ray, std::unordered_set<Entities::Handle>& hits) const;
    // Spans the vertical range of the children there are.
    virtual void refit();

    glm::vec3 low() const { return centre - halfExtents; }
    glm::vec3 high() const { return centre + halfExtents; }
    void setVerticalRange(float bottom, float top);
    // Widens this node's vertical range and its ancestors' to hold a span, so
    // a ray finds a newly entered object before upkeep reaches these nodes.
    void include(float bottom, float top);

    glm::vec3 centre;
    glm::vec3 halfExtents;
    std::uint8_t bucket;
    std::array<HashNode*, 4> children{};
    HashNode* parent = nullptr;
};

} // namespace Simulation::Objects
