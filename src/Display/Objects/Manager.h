#pragma once

#include "Display/Layers/ChunkNode.h"
#include "Display/Objects/DetailLevel.h"
#include "Display/Objects/DynamicChunk.h"
#include "Display/Objects/LevelWorker.h"
#include "Display/Objects/ModelDescription.h"
#include "Display/Objects/ObjectType.h"
#include "Display/RaySegment.h"
#include "Util/PerformanceSettings.h"
#include "Util/Services/Service.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace Graphics {
class DrawCoordinator;
class Lighting;
} // namespace Graphics

namespace Graphics::Models {
class InstanceDynamicBatch;
}

namespace Kit::gl {
class GlslProg;
}

namespace Simulation::Objects {
class ComponentGroup;
}

namespace Simulation::Worlds {
class World;
}

namespace Util {
struct Time;
}

namespace Display::Objects {

struct IvecLess {
    bool operator()(const glm::ivec2& a, const glm::ivec2& b) const { return a.x != b.x ? a.x < b.x : a.y < b.y; }
};

struct IvecHash {
    std::size_t operator()(const glm::ivec2& v) const {
        return std::hash<std::int64_t>()((std::int64_t(v.x) << 32) ^ std::int64_t(std::uint32_t(v.y)));
    }
};

// The simulation's objects (animals, plants, buildings, roads) as instanced
// models. The object service sends one component group per object chunk and
// type; every sub-type of a group becomes a dynamic chunk, and all instances
// of one model are drawn by one batch set. A service ("objects_display")
// without a thread: its messages and jobs are handled inside update, on the
// main thread, which also owns every GL object here.
class Manager : public Util::Services::Service {
public:
    using BatchSet = Graphics::Models::InstanceDynamicBatch;
    using ChunkMap = std::unordered_map<glm::ivec2, std::unique_ptr<DynamicChunk>, IvecHash>;
    using OriginSet = std::set<glm::ivec2, IvecLess>;

    // chunkSize is the object service's chunk size: only display chunks of
    // that size are subscribed.
    Manager(Simulation::Worlds::World& world, glm::ivec2 chunkSize);
    ~Manager() override;

    void setPerformanceSettings(const Util::PerformanceSettings& value);
    // Trees under 1, shrubs under 2; none is kept as such. Every model set
    // of the kind draws its marks into this coordinator's image.
    void setDrawCoordinator(Graphics::DrawCoordinator* coordinator, std::int32_t type);
    // Once a frame, with the display's visible chunks.
    void update(const Layers::ChunkSet& displayChunks);
    void draw(const Util::Time& time, const Graphics::Lighting& lighting);
    // Every subscribed chunk has its trees and no construction is waiting.
    bool isReady() const;
    // A received group is still waiting to become a chunk (its construction
    // job queued or not yet run).
    bool hasPendingChunkWork() const;

    // The groups of an object components answer, in their order: each
    // sub-type's chunk is refreshed, or built by a job of the service.
    void addComponentGroups(std::vector<Simulation::Objects::ComponentGroup>&& groups);
    // An object was removed; `remaining` objects of its sub-type are left in
    // its chunk's group. The chunk goes with the last one.
    void removeObject(ObjectType type, glm::ivec2 origin, std::int32_t remaining);

    void setTypeVisible(ObjectType type, bool value);
    // Every sub-type of an object kind (trees 1, shrubs 2), those built
    // later included.
    void setKindVisible(std::int32_t kind, bool value);
    bool isTypeVisible(ObjectType type);
    std::vector<BatchSet*> batchesOfType(ObjectType type) const;
    void setDebugRay(glm::vec3 start, glm::vec3 end);
    const std::optional<RaySegment>& getDebugRay() const { return debugRay; }

    // Built on first use, with one row per plant at the end; never rebuilt.
    static std::vector<ModelDescription>& modelDescriptions();
    // Throws when there is no set of the name.
    BatchSet* getBatch(const std::string& name) const;

    const std::map<ObjectType, ChunkMap>& getChunks() const { return chunks; }
    const std::map<ObjectType, OriginSet>& getPendingChunks() const { return pendingChunks; }
    const OriginSet& getVisibleChunks() const { return visibleChunks; }
    const OriginSet& getTreeChunksReady() const { return treeChunksReady; }
    const std::map<ObjectType, TypeDetails>& getTypeDetails() const { return typeDetails; }
    const std::map<std::string, std::unique_ptr<BatchSet>>& getBatches() const { return batches; }
    std::uint64_t getHoveredEntity() const { return hoveredEntity; }
    std::size_t queuedJobs() const { return jobs.size(); }

protected:
    void handleMessage(std::unique_ptr<Util::Services::MessageWrapper> message) override;
    void jobFinished(std::unique_ptr<Util::Services::Job> job) override;

private:
    // The plant models' program: one object for every holder of its files.
    static std::shared_ptr<Kit::gl::GlslProg> biomesShader();
    void createBatches();
    std::map<ObjectType, TypeDetails> buildTypeDetails(const Util::PerformanceSettings& value) const;
    std::vector<DetailLevel> buildDetailLevels(const std::vector<std::pair<float, std::string>>& levels) const;

    void replacePendingGroup(const ObjectType& key, glm::ivec2 origin,
                             const std::shared_ptr<Simulation::Objects::ComponentGroup>& group);
    // Chunks of types that are not kept out of view, whose origins left it.
    void dropChunksOutOfView();
    void subscribe(std::vector<glm::ivec2> origins);
    void coordinate(const ObjectType& type, DynamicChunk& chunk, const TypeDetails& details);

    Simulation::Worlds::World& world;
    // Destroyed after the chunks, whose instance handles leave the sets.
    std::map<std::string, std::unique_ptr<BatchSet>> batches;
    // Destroyed after the chunks, whose computations it runs.
    LevelWorker levelWorker;
    std::map<ObjectType, ChunkMap> chunks;
    std::map<ObjectType, OriginSet> pendingChunks;
    glm::ivec2 chunkSize;
    std::set<std::int32_t> hiddenKinds;
    std::map<ObjectType, bool> typeVisible;
    std::uint64_t hoveredEntity = 0;
    Util::PerformanceSettings settings;
    std::map<ObjectType, TypeDetails> typeDetails;
    std::map<std::int32_t, Graphics::DrawCoordinator*> drawCoordinators;
    std::shared_ptr<Kit::gl::GlslProg> biomesProgram;
    OriginSet visibleChunks;
    OriginSet treeChunksReady;
    std::optional<RaySegment> debugRay;
};

} // namespace Display::Objects
