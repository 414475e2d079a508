/*
 * Answers which objects a line hits by walking the quadtree, and keeps the vertical ranges that
 * let the walk skip branches. A query goes down through the nodes whose boxes the line crosses and
 * ends in buckets, which test the objects' own boxes. Ranges travel the other way: a bucket widens
 * for a new object and at once widens its ancestors, while refit later fits interior nodes to
 * their children. A range may be too wide, but one too narrow would hide objects.
 */
#include "Simulation/Objects/HashNode.h"

#include "Simulation/Objects/Components/Location.h"
#include "Simulation/Objects/HashBucket.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace Simulation::Objects {

namespace {
// Compared with a squared length, so directions shorter than about 0.000345 count as having none.
constexpr float smallestDirection = 1.1920929e-7f;
}

ObjectBox ObjectBox::of(const Components::Location& location) {
    const glm::vec3 p = location.position.world();
    const glm::vec3 half = location.size * 0.5f;
    return {{p.x - half.x, p.y, p.z - half.z}, {p.x + half.x, p.y + location.size.y, p.z + half.z}};
}

float ObjectBox::squaredDistanceTo(glm::vec3 point) const {
    float sum = 0.0f;
    for (int axis = 0; axis < 3; ++axis) {
        // At most one of the two differences is positive: for a side from 0 to 10, a point at 13
        // gives 3 and one at 4 gives 0.
        const float outside = std::max({low[axis] - point[axis], 0.0f, point[axis] - high[axis]});
        sum += outside * outside;
    }
    return sum;
}

bool HashRay::usable() const {
    return direction.x * direction.x + direction.y * direction.y + direction.z * direction.z >= smallestDirection;
}

namespace {

// Where the whole line through the ray enters and leaves the box, in ray
// lengths (the slab test); the line misses it when the two cross.
std::pair<float, float> lineSpan(const HashRay& ray, glm::vec3 low, glm::vec3 high) {
    float near = -std::numeric_limits<float>::infinity();
    float far = std::numeric_limits<float>::infinity();
    for (int axis = 0; axis < 3; ++axis) {
        // A zero component divides to infinities: they leave the span alone when the origin lies
        // strictly between the two planes, and empty it when the origin lies outside them.
        const float t1 = (high[axis] - ray.origin[axis]) / ray.direction[axis];
        const float t2 = (low[axis] - ray.origin[axis]) / ray.direction[axis];
        near = std::max(near, std::min(t1, t2));
        far = std::min(far, std::max(t1, t2));
    }
    return {near, far};
}

} // namespace

bool HashRay::crosses(glm::vec3 low, glm::vec3 high) const {
    const auto [near, far] = lineSpan(*this, low, high);
    return far >= near;
}

std::optional<float> HashRay::entersAt(glm::vec3 low, glm::vec3 high) const {
    if (!usable())
        return std::nullopt;
    const auto [near, far] = lineSpan(*this, low, high);
    // A box from 4 to 6 units ahead, with a direction 2 long, gives near 2 and far 3; a negative
    // far means the box is wholly behind.
    if (!(far >= near) || far < 0.0f)
        return std::nullopt;
    return std::max(near, 0.0f);
}

void HashNode::setVerticalRange(float bottom, float top) {
    // Halved apart so that ranges near the float limit do not overflow.
    centre.y = bottom * 0.5f + top * 0.5f;
    // Rounding can put the centre nearer one end, so the larger distance is taken to keep both
    // inside.
    halfExtents.y = std::max(top - centre.y, centre.y - bottom);
}

void HashNode::include(float bottom, float top) {
    // All the way up: a node made since the last upkeep spans everything
    // while its parent may not.
    for (HashNode* node = this; node; node = node->parent) {
        const float lowest = node->low().y, highest = node->high().y;
        if (bottom < lowest || top > highest)
            node->setVerticalRange(std::min(bottom, lowest), std::max(top, highest));
    }
}

void HashNode::collectRayHits(const HashRay& ray, std::unordered_set<Entities::Handle>& hits) const {
    if (!ray.usable() || !ray.crosses(low(), high()))
        return;
    for (const HashNode* child : children)
        if (child)
            child->collectRayHits(ray, hits);
}

void HashNode::refit() {
    float bottom = std::numeric_limits<float>::infinity();
    float top = -std::numeric_limits<float>::infinity();
    for (const HashNode* child : children) {
        if (!child)
            continue;
        bottom = std::min(bottom, child->low().y);
        top = std::max(top, child->high().y);
    }
    // No child set either bound, so an empty node spans everything rather than nothing.
    if (bottom > top) {
        centre.y = 0.0f;
        halfExtents.y = std::numeric_limits<float>::max();
        return;
    }
    setVerticalRange(bottom, top);
}

void HashBucket::widen(float bottom, float top) {
    // Until the first object arrives the range is only what makeChild copied from the parent, so
    // it is replaced, not widened.
    if (!hasRange) {
        setVerticalRange(bottom, top);
        hasRange = true;
    } else {
        setVerticalRange(std::min(bottom, low().y), std::max(top, high().y));
    }
    if (parent)
        parent->include(bottom, top);
}

void HashBucket::collectRayHits(const HashRay& ray, std::unordered_set<Entities::Handle>& hits) const {
    if (!ray.usable())
        return;
    for (const Entities::Handle& object : objects) {
        const auto* location = object.try_get<Components::Location>();
        if (!location)
            continue;
        const ObjectBox box = ObjectBox::of(*location);
        if (ray.crosses(box.low, box.high))
            hits.insert(object);
    }
}

} // namespace Simulation::Objects
