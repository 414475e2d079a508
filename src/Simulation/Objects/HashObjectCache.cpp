/*
 * Finds objects by place. add enters an object in the bucket of each cell its footprint touches,
 * making tree nodes on the way down, and records those buckets under the entity for remove. Radius
 * queries reach the cells directly through the map, while ray queries go down the tree from the
 * root. The map and the entity records point into the two deques, so all four are emptied
 * together. An object whose Location has moved stays in its old cells until update is called.
 */
#include "Simulation/Objects/HashObjectCache.h"

#include "Simulation/Objects/Components/Location.h"
#include "Util/Assert.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Simulation::Objects {

namespace {

constexpr int refitsPerStep = 500;

bool powerOfTwo(std::int32_t value) { return value > 0 && (value & (value - 1)) == 0; }

} // namespace

HashObjectCache::HashObjectCache(std::int32_t cellSize) : scratch(4096), cellSize(cellSize) {
    // Both checks are needed: a cell size of 30000 goes into 32768 once, and 1 is a power of two,
    // but 2768 is left over.
    Util::require(cellSize > 0 && cellSize <= worldSize && powerOfTwo(worldSize / cellSize) &&
                      worldSize % cellSize == 0,
                  "object cache cell size must divide the world into a power of two", __FILE__, __LINE__);
    makeRoot();
}

void HashObjectCache::makeRoot() {
    const float half = worldSize * 0.5f;
    nodes.emplace_back(glm::vec3(half), glm::vec3(half));
}

std::int32_t HashObjectCache::cellOf(float coordinate) const {
    // Far outside the world every cell lands on the edge cells anyway; the
    // clamp keeps the conversion defined.
    const float bounded = std::isnan(coordinate) ? 0.0f : std::clamp(coordinate, -2.0f * worldSize, 2.0f * worldSize);
    // Rounds toward zero: with cells of 64, 130.7 becomes 128 and -70 becomes -64.
    const auto truncated = static_cast<std::int32_t>(bounded);
    return truncated - truncated % cellSize;
}

void HashObjectCache::enteredCells(float from, float to, std::int32_t& first, std::int32_t& last) const {
    // A key outside the world square leads down to the edge cell on its side,
    // so the range is clamped there.
    first = std::clamp(cellOf(from), 0, worldSize - cellSize);
    last = std::clamp(cellOf(to), 0, worldSize - cellSize);
}

bool HashObjectCache::visitedCells(float from, float to, std::int32_t& first, std::int32_t& last) const {
    // Cells outside the world square are never made, so there is nothing to visit there.
    first = std::max(cellOf(from), 0);
    last = std::min(cellOf(to), worldSize - cellSize);
    // False when the span lies off the world: with cells of 64, a span from -300 to -200 gives
    // first 0 and last -192.
    return first <= last;
}

HashNode* HashObjectCache::makeChild(HashNode& parent, int quadrant) {
    const glm::vec3 half(parent.halfExtents.x * 0.5f, parent.halfExtents.y, parent.halfExtents.z * 0.5f);
    const glm::vec3 centre(parent.centre.x + ((quadrant & 1) ? half.x : -half.x), parent.centre.y,
                           parent.centre.z + ((quadrant & 2) ? half.z : -half.z));
    // Each level halves the width: with cells of 4096 the root's children are 16384 wide, theirs
    // 8192, and the third level down holds the buckets.
    if (static_cast<std::int32_t>(half.x * 2.0f) == cellSize) {
        if (std::int32_t(buckets.size()) >= bucketLimit) {
            DH_ASSERT(false, "over max bucket limit");
            return nullptr;
        }
        HashBucket& bucket = buckets.emplace_back(centre, half);
        bucket.parent = &parent;
        // The low corner in x and z is the cell origin that bucketAt looks up, so later calls for
        // this cell skip the descent.
        const glm::vec3 corner = bucket.low();
        cells[{static_cast<std::int32_t>(corner.x), static_cast<std::int32_t>(corner.z)}] = &bucket;
        return parent.children[quadrant] = &bucket;
    }
    // A new interior node prunes nothing until its first refit, so a ray
    // never misses an object entered since.
    HashNode& node = nodes.emplace_back(centre, half);
    node.parent = &parent;
    node.centre.y = 0.0f;
    node.halfExtents.y = std::numeric_limits<float>::max();
    return parent.children[quadrant] = &node;
}

HashBucket* HashObjectCache::bucketAt(glm::ivec2 cell) {
    if (const auto found = cells.find(cell); found != cells.end())
        return found->second;
    HashNode* node = &nodes.front();
    for (;;) {
        const int quadrant =
            (float(cell.x) >= node->centre.x ? 1 : 0) | (float(cell.y) >= node->centre.z ? 2 : 0);
        HashNode* child = node->children[quadrant];
        if (!child && !(child = makeChild(*node, quadrant)))
            return nullptr;
        if (child->bucket)
            return static_cast<HashBucket*>(child);
        node = child;
    }
}

void HashObjectCache::add(const Handle& object) {
    const ObjectBox box = ObjectBox::of(object.get<Components::Location>());
    std::int32_t firstX, lastX, firstZ, lastZ;
    enteredCells(box.low.x, box.high.x, firstX, lastX);
    enteredCells(box.low.z, box.high.z, firstZ, lastZ);
    // The entry is made even when the limit leaves no bucket to hold the object, so a later remove
    // still finds it.
    auto& held = entityBuckets[object.entity()];
    for (std::int32_t x = firstX; x <= lastX; x += cellSize)
        for (std::int32_t z = firstZ; z <= lastZ; z += cellSize) {
            HashBucket* bucket = bucketAt({x, z});
            if (!bucket)
                continue; // at the limit: held by the cells it could enter
            bucket->objects.push_back(object);
            bucket->widen(box.low.y, box.high.y);
            held.push_back(bucket);
        }
}

void HashObjectCache::remove(const Handle& object) {
    const auto found = entityBuckets.find(object.entity());
    if (found == entityBuckets.end()) {
        DH_ASSERT(false, "Removing object that is not already here");
        return;
    }
    // The recorded buckets are used, not the box, because the Location may have changed since add;
    // update depends on this.
    for (HashBucket* bucket : found->second) {
        auto& list = bucket->objects;
        const auto at = std::find_if(list.begin(), list.end(),
                                     [&](const Handle& held) { return held.entity() == object.entity(); });
        if (at == list.end()) {
            DH_ASSERT(false, "Could not find object to remove it");
            continue;
        }
        list.erase(at);
    }
    entityBuckets.erase(found);
}

void HashObjectCache::update(const Handle& object) {
    remove(object);
    add(object);
}

void HashObjectCache::clear() {
    cells.clear();
    entityBuckets.clear();
    nodes.clear();
    buckets.clear();
    // bucketAt, queryRay and maintain all need at least one node, so the root is made again at
    // once.
    makeRoot();
}

void HashObjectCache::maintain() {
    const auto nodeCount = std::int32_t(nodes.size());
    for (int i = 0; i < refitsPerStep; ++i) {
        // The remainder also brings a cursor left over from before clear back into range. Parents
        // come before their children in the deque, so a narrower range climbs about one level per
        // full round.
        refitCursor = (refitCursor + 1) % nodeCount;
        nodes[std::size_t(refitCursor)].refit();
    }
}

// The larger of the tree's two node counts, not the number of objects held.
std::uint32_t HashObjectCache::count() const { return std::uint32_t(std::max(nodes.size(), buckets.size())); }

void HashObjectCache::queryRadius(std::vector<Handle>& result, const Components::Location& centre, float radius,
                                  bool precise) {
    const glm::vec3 c = centre.position.world();
    result.reserve(result.size() + 16);
    std::int32_t firstX, lastX, firstZ, lastZ;
    if (!visitedCells(c.x - radius, c.x + radius, firstX, lastX) ||
        !visitedCells(c.z - radius, c.z + radius, firstZ, lastZ))
        return;
    for (std::int32_t x = firstX; x <= lastX; x += cellSize)
        for (std::int32_t z = firstZ; z <= lastZ; z += cellSize) {
            const auto found = cells.find({x, z});
            if (found == cells.end())
                continue;
            for (const Handle& object : found->second->objects) {
                // Without precise, an object anywhere in a visited cell is reported, even when it
                // lies farther off than the radius.
                if (precise) {
                    const auto* location = object.try_get<Components::Location>();
                    if (!location)
                        continue;
                    if (ObjectBox::of(*location).squaredDistanceTo(c) > radius * radius)
                        continue;
                }
                // An object spanning several cells turns up in each of them; scratch lets it
                // through once and is emptied afterwards for the next query.
                if (scratch.insert(object.entity()).second)
                    result.push_back(object);
            }
        }
    scratch.clear();
}

void HashObjectCache::queryRay(std::vector<Handle>& result, glm::vec3 origin, glm::vec3 direction) {
    // A set, since an object held by several buckets can be hit in each of them.
    std::unordered_set<Handle> hits;
    nodes.front().collectRayHits(HashRay{origin, direction}, hits);
    result.insert(result.end(), hits.begin(), hits.end());
}

} // namespace Simulation::Objects
