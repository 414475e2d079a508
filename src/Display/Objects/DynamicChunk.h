#pragma once

#include "Display/Objects/DetailLevel.h"
#include "Display/Objects/Entities.h"
#include "Display/Objects/ObjectType.h"
#include "Graphics/Models/InstanceHandle.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <future>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Graphics {
class Lighting;
}

namespace Display::Objects {

class LevelWorker;

// Picks the detail level of every entity of the group whose sub-type is the
// type's, from its distance to the camera (in the chunk's frame). Runs on
// the chunk's LevelWorker: it touches only its arguments and the read-only
// group.
Entities computeLevels(glm::vec3 camera, std::vector<float> squaredDistances, Entities entities, ObjectType type);

// The objects of one type and sub-type in one object chunk, one model
// instance each, moved between detail levels as the camera moves. The levels
// are computed off the main thread: each frame applies the result of the
// computation started the frame before and starts the next one when the
// camera, the group or the distances changed since.
class DynamicChunk {
public:
    struct Level {
        float squaredDistance = 0.0f;
        Graphics::Models::InstanceDynamicBatch* batch = nullptr;
        // Dropping a handle takes its instance out of the batch set.
        std::unordered_map<std::uint64_t, Graphics::Models::InstanceHandle> instances;
    };

    // The levels are worked out on `worker`, which outlives the chunk.
    DynamicChunk(std::shared_ptr<Simulation::Objects::ComponentGroup> group, ObjectType type,
                 const std::vector<DetailLevel>& detailLevels, LevelWorker& worker);
    ~DynamicChunk();
    DynamicChunk(const DynamicChunk&) = delete;
    DynamicChunk& operator=(const DynamicChunk&) = delete;

    // Main thread, once a frame while the chunk's type is shown.
    void update(const Graphics::Lighting& lighting, std::uint64_t hoveredEntity);
    // A newer group of the same version.
    void setGroup(std::shared_ptr<Simulation::Objects::ComponentGroup> value);
    // Throws when the number of levels differs.
    void setDetailDistances(const std::vector<DetailLevel>& detailLevels);
    void setVisible(bool value);
    bool hasInstances() const;
    Level& level(std::size_t index);
    std::size_t levelCount() const { return levels.size(); }

    glm::ivec2 getCoord() const { return coord; }
    std::uint64_t getVersion() const { return version; }
    ObjectType getType() const { return type; }
    bool isVisible() const { return visible; }

private:
    struct Bounds {
        glm::vec3 centre{0.0f};
        glm::vec3 halfSize{0.0f};
    };

    bool inRange(glm::vec3 camera) const;
    void removeInstances();
    // Waits for the computation in flight and keeps its result.
    void collect();
    void applyLevels(std::uint64_t hoveredEntity);
    void startComputation(glm::vec3 camera);
    void refreshBounds();

    std::shared_ptr<Simulation::Objects::ComponentGroup> group;
    std::vector<Level> levels;
    std::unique_ptr<Entities> entities;
    glm::ivec3 chunkOffset{0};
    glm::ivec2 coord{0};
    std::uint64_t version = 0;
    ObjectType type;
    Bounds bounds;
    bool visible = true;
    bool recordTimings = true;
    LevelWorker& worker;
    std::future<Entities> pending;
    // The camera of the last computation started, in the chunk's frame.
    glm::vec3 computedCamera{0.0f};
    // The hovered entity the instances were last given.
    std::uint64_t appliedHover = 0;
    // The next update starts a computation whatever the camera: the group,
    // the distances or the shown instances changed.
    bool dirty = true;
};

} // namespace Display::Objects
