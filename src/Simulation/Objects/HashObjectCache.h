#pragma once

#include "Simulation/Objects/HashBucket.h"
#include "Simulation/Objects/HashNode.h"
#include "Simulation/Objects/ObjectCache.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <deque>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Simulation::Objects {

// The spatial index: a quadtree over the world's x and z whose leaves are
// square cells, a map from cell to leaf for direct access, and a map from
// entity to the leaves that hold it. An object is held by every cell its
// footprint touches.
class HashObjectCache : public ObjectCache {
public:
    static constexpr std::int32_t worldSize = 32768;
    static constexpr std::int32_t bucketLimit = 131072;

    // The world size over the cell size must be a power of two.
    explicit HashObjectCache(std::int32_t cellSize);

    void add(const Handle& object) override;
    void update(const Handle& object) override;
    void remove(const Handle& object) override;
    void clear() override;
    void maintain() override;
    std::uint32_t count() const override;
    void queryRadius(std::vector<Handle>& result, const Components::Location& centre, float radius,
                     bool precise) override;
    void queryRay(std::vector<Handle>& result, glm::vec3 origin, glm::vec3 direction) override;

    std::int32_t cellOf(float coordinate) const;

private:
    struct CellHash {
        std::size_t operator()(glm::ivec2 cell) const {
            return std::hash<std::uint64_t>()((std::uint64_t(std::uint32_t(cell.x)) << 32) | std::uint32_t(cell.y));
        }
    };

    void makeRoot();
    // Null only at the bucket limit.
    HashBucket* bucketAt(glm::ivec2 cell);
    HashNode* makeChild(HashNode& parent, int quadrant);
    // The cells a span touches, as entering an object and as a query see them.
    void enteredCells(float from, float to, std::int32_t& first, std::int32_t& last) const;
    bool visitedCells(float from, float to, std::int32_t& first, std::int32_t& last) const;

    // Deques: nodes never move once made, as parents and both maps point at them.
    std::deque<HashNode> nodes;
    std::deque<HashBucket> buckets;
    std::unordered_set<Entities::Entity> scratch;
    std::unordered_map<glm::ivec2, HashBucket*, CellHash> cells;
    std::unordered_map<Entities::Entity, std::vector<HashBucket*>> entityBuckets;
    std::int32_t cellSize;
    std::int32_t refitCursor = 0;
};

} // namespace Simulation::Objects
