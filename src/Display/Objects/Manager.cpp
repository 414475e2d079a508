/*
 * Turns the object service's component groups into instanced chunks and draws them. Each update
 * handles messages and jobs within a time budget, collects the origins in view, drops chunks that
 * left it and subscribes again. An arriving group refreshes a shown chunk of the same version or
 * queues a construction job, whose chunk jobFinished puts in place. pendingChunks marks the
 * origins with such a job, so a newer group goes to that job and not to a second one. draw updates
 * the chunks of visible types first, then the batch sets that hold their instances.
 */
#include "Display/Objects/Manager.h"

#include "Display/Objects/ConstructChunkJob.h"
#include "Simulation/Objects/DebugTimings.h"
#include "Graphics/DrawCoordinator.h"
#include "Graphics/Models/InstanceDynamicBatch.h"
#include "Platform/Kit/gl/Draw.h"
#include "Platform/Kit/gl/Scoped.h"
#include "Simulation/Objects/ChunkSubscribe.h"
#include "Simulation/Objects/ComponentGroup.h"
#include "Simulation/Objects/Manager.h"
#include "Simulation/Objects/Messages.h"
#include "Simulation/Objects/ObjectComponentsResponse.h"
#include "Simulation/Objects/TypeInfo.h"
#include "Simulation/Worlds/World.h"
#include "Util/Assert.h"
#include "Util/Services/Manager.h"
#include "Util/Services/MessageKind.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace Display::Objects {

namespace {

namespace Kind = Util::Services::MessageKind;
using Simulation::Objects::ComponentGroup;

// The jobs' share of a frame.
constexpr float jobBudgetMilliseconds = 6.0f;

bool isTree(std::int32_t type) { return type == std::int32_t(Simulation::Objects::TREE); }

} // namespace

// The batch sets are created first because the detail levels built next hold plain pointers to
// them. The settings still have their default values here; setPerformanceSettings builds the
// details anew.
Manager::Manager(Simulation::Worlds::World& world, glm::ivec2 chunkSize)
    : Service("objects_display"), world(world), chunkSize(chunkSize) {
    createBatches();
    typeDetails = buildTypeDetails(settings);
    for (const auto& [type, details] : typeDetails)
        typeVisible[type] = true;
    if (!biomesProgram)
        biomesProgram = biomesShader();
}

Manager::~Manager() {
    debugRay.reset();
    // Chunks go while levelWorker and the batch sets still exist, since both are used by them.
    chunks.clear();
    batches.clear();
}

// Chunks already built only get new distances, while chunks built later take their levels from the
// new typeDetails. A type that has chunks but no details keeps its old distances.
void Manager::setPerformanceSettings(const Util::PerformanceSettings& value) {
    settings = value;
    typeDetails = buildTypeDetails(settings);
    for (auto& [type, byOrigin] : chunks) {
        const auto details = typeDetails.find(type);
        if (details == typeDetails.end()) {
            DH_ASSERT(false, "could not find type");
            continue;
        }
        for (auto& [origin, chunk] : byOrigin)
            chunk->setDetailDistances(details->second.levels);
    }
    const Util::Transition& boundary = settings.biomeTreeModelBillboardBoundary;
    // The start is the larger bound and the end the smaller one: a centre of 100 with length 20
    // gives start 110, end 90 and half length 10.
    biomesProgram->uniform("transitionInStart", boundary.centre + boundary.length / 2.0f);
    biomesProgram->uniform("transitionInEnd", boundary.centre - boundary.length / 2.0f);
    biomesProgram->uniform("transitionInHalfLength", boundary.length * 0.5f);
}

// The coordinator is kept in two places: the map, where coordinate finds it to add chunk origins,
// and the batch sets of the kind. The map may hold null, which coordinate and draw both test for.
void Manager::setDrawCoordinator(Graphics::DrawCoordinator* coordinator, std::int32_t type) {
    drawCoordinators[type] = coordinator;
    // The kind's sets are its own (no other kind draws from them), so each
    // takes its coordinator once, here, and keeps it whatever else is drawn.
    for (const auto& [key, details] : typeDetails)
        if (key.type == type && details.usesDrawCoordinator)
            for (const DetailLevel& level : details.levels)
                level.batch->setDrawCoordinator(coordinator);
}

void Manager::update(const Layers::ChunkSet& displayChunks) {
    // Runs before the visible set is rebuilt, so a chunk finished here whose origin has just left
    // the view is dropped again within the same update, unless its type is kept.
    process(jobBudgetMilliseconds);
    visibleChunks.clear();
    std::vector<glm::ivec2> origins;
    for (const Layers::ChunkNode& node : displayChunks)
        if (node.size == chunkSize) {
            origins.push_back(node.position);
            visibleChunks.insert(node.position);
        }
    dropChunksOutOfView();
    // Every frame, changed or not: the object service forgets a subscriber
    // that stops asking.
    subscribe(std::move(origins));
}

// Goes through shown chunks only. A construction job for an origin out of view stays queued, and
// its chunk is dropped by an update after it is finished.
void Manager::dropChunksOutOfView() {
    for (auto& [type, byOrigin] : chunks) {
        if (Simulation::Objects::TypeInfo::get(Simulation::Objects::Type(type.type)).persistence == 1)
            continue;
        for (auto chunk = byOrigin.begin(); chunk != byOrigin.end();) {
            if (visibleChunks.contains(chunk->first)) {
                ++chunk;
                continue;
            }
            // Takes the ready mark back, so that isReady waits for the trees again when this
            // origin returns to view.
            if (isTree(type.type))
                treeChunksReady.erase(chunk->first);
            chunk = byOrigin.erase(chunk);
        }
    }
}

void Manager::subscribe(std::vector<glm::ivec2> origins) {
    const std::int64_t target = world.objects ? world.objects->getId() : -1;
    Util::Services::Manager::instance().send(
        Simulation::Objects::ChunkSubscribe::create(*this, target, std::move(origins), {}, chunkSize, false));
}

void Manager::handleMessage(std::unique_ptr<Util::Services::MessageWrapper> message) {
    switch (message->kind) {
    case Kind::ObjectComponentsResponse:
        // The cast gives null when the payload is not of the expected class, and the message is
        // then ignored. The groups can be moved out because the message is owned here and ends
        // with this call.
        if (auto* response = dynamic_cast<Simulation::Objects::ObjectComponentsResponse*>(message->message.get()))
            addComponentGroups(std::move(response->groups));
        break;
    case Kind::RemoveObjectResponse:
        if (const auto* removal = dynamic_cast<Simulation::Objects::RemoveObjectResponse*>(message->message.get()))
            removeObject({std::int32_t(removal->type), removal->subType}, removal->groupPosition, removal->remaining);
        break;
    case Kind::RayCastResponse:
        if (const auto* ray = dynamic_cast<Simulation::Objects::RayCastResponse*>(message->message.get()))
            hoveredEntity = ray->hit ? ray->entity : 0;
        break;
    default: break;
    }
}

// One group is shared by the chunks and jobs of all its sub-types. With sub-types 3 and 7, where 3
// is shown at the group's version and 7 is new, the chunk of 3 takes the group at once and a
// single job is queued for 7.
void Manager::addComponentGroups(std::vector<ComponentGroup>&& groups) {
    for (auto& received : groups) {
        auto group = std::make_shared<ComponentGroup>(std::move(received));
        bool jobCreated = false;
        const glm::ivec2 origin = group->position;
        debugTimings().setGroupReceived(origin, Util::Time::sinceStart());
        for (const std::int32_t subType : group->subTypes) {
            const ObjectType key{group->type, subType};
            ChunkMap& byOrigin = chunks[key];
            OriginSet& pending = pendingChunks[key];
            // The chunk of this origin is still waiting to be built: it is
            // built from this newer group instead. Transient groups come only
            // once, so neither this one nor the rest of the list may be lost.
            if (pending.contains(origin)) {
                replacePendingGroup(key, origin, group);
                continue;
            }
            // A shown chunk of another version is not touched here: it stays on screen until
            // jobFinished puts the newly built one in its place.
            if (const auto shown = byOrigin.find(origin);
                shown != byOrigin.end() && shown->second->getVersion() == group->group) {
                shown->second->setGroup(group);
                continue;
            }
            const auto details = typeDetails.find(key);
            if (details == typeDetails.end())
                continue;
            addJob(std::make_unique<ConstructChunkJob>(group, key, details->second.levels, levelWorker));
            jobCreated = true;
            pending.insert(origin);
        }
        // No job means no jobFinished call to mark the origin, so it is marked here. This also
        // covers a tree group without sub-types, for which isReady would otherwise wait on and on.
        // Jobs still queued hold isReady back by its own check.
        if (!jobCreated && isTree(group->type)) {
            treeChunksReady.insert(origin);
            debugTimings().setTreesReceived(origin, Util::Time::sinceStart());
        }
    }
}

// The first match is enough, because addComponentGroups queues no second job for a type and origin
// while the first is pending.
void Manager::replacePendingGroup(const ObjectType& key, glm::ivec2 origin,
                                  const std::shared_ptr<ComponentGroup>& group) {
    for (const auto& job : jobs)
        if (auto* construct = dynamic_cast<ConstructChunkJob*>(job.get());
            construct && construct->type == key && construct->group->position == origin) {
            construct->group = group;
            return;
        }
}

void Manager::jobFinished(std::unique_ptr<Util::Services::Job> job) {
    auto* construct = dynamic_cast<ConstructChunkJob*>(job.get());
    if (!construct)
        return;
    if (!construct->result) {
        DH_ASSERT(false, "chunk not constructed");
        return;
    }
    std::unique_ptr<DynamicChunk> chunk = std::move(construct->result);
    const ObjectType key = chunk->getType();
    const glm::ivec2 origin = chunk->getCoord();
    // The first finished sub-type already marks the origin. The others are covered by isReady,
    // which also wants the job queue empty.
    if (isTree(key.type)) {
        treeChunksReady.insert(origin);
        debugTimings().setTreesReceived(origin, Util::Time::sinceStart());
    }
    // From here on a new group for this origin is compared with the shown chunk's version instead
    // of being passed to a job.
    pendingChunks[key].erase(origin);
    // setKindVisible reaches only the sub-types known when it is called; one that first appears
    // later is hidden here.
    if (hiddenKinds.contains(key.type)) {
        typeVisible[key] = false;
        chunk->setVisible(false);
    }
    // The assignment destroys an older chunk of this origin, if there is one.
    chunks[key][origin] = std::move(chunk);
}

// Only the chunk goes. The origin stays in treeChunksReady, so losing its last tree does not make
// isReady false.
void Manager::removeObject(ObjectType type, glm::ivec2 origin, std::int32_t remaining) {
    if (remaining > 0)
        return;
    if (const auto byType = chunks.find(type); byType != chunks.end())
        byType->second.erase(origin);
}

void Manager::coordinate(const ObjectType& type, DynamicChunk& chunk, const TypeDetails& details) {
    if (!chunk.hasInstances() || !details.usesDrawCoordinator)
        return;
    const auto found = drawCoordinators.find(type.type);
    if (found != drawCoordinators.end() && found->second)
        found->second->add(chunk.getCoord());
}

void Manager::draw(const Util::Time& time, const Graphics::Lighting& lighting) {
    // Factors one and zero make the drawn colour replace what is there, without mixing.
    Kit::gl::ScopedBlend blend(GL_ONE, GL_ZERO);
    for (auto& [type, byOrigin] : chunks) {
        if (!typeVisible[type])
            continue;
        const TypeDetails& details = typeDetails[type];
        for (auto& [origin, chunk] : byOrigin) {
            chunk->update(lighting, hoveredEntity);
            coordinate(type, *chunk, details);
        }
    }
    // Drawn after all chunk updates, since one set can hold instances of many chunks. Sets are not
    // skipped for hidden types; hiding works through the chunks' setVisible.
    for (auto& [name, batch] : batches)
        batch->draw(time, lighting);
    // The plant cards read the marks the models' programs stored as they
    // drew; stores from a program reach later texture reads only past a
    // barrier (the software renderer shows them regardless, a GPU need not).
    if (std::any_of(drawCoordinators.begin(), drawCoordinators.end(),
                    [](const auto& entry) { return entry.second && !entry.second->getCoordinates().empty(); }))
        glMemoryBarrier(GL_TEXTURE_FETCH_BARRIER_BIT);
    if (debugRay)
        drawRaySegment(*debugRay);
}

// With no jobs and no visible chunks the answer is true, as all_of holds for an empty set.
bool Manager::isReady() const {
    if (!jobs.empty())
        return false;
    return std::all_of(visibleChunks.begin(), visibleChunks.end(),
                       [this](const glm::ivec2& origin) { return treeChunksReady.contains(origin); });
}

bool Manager::hasPendingChunkWork() const {
    return !jobs.empty() ||
           std::any_of(pendingChunks.begin(), pendingChunks.end(), [](const auto& type) { return !type.second.empty(); });
}

void Manager::setTypeVisible(ObjectType type, bool value) {
    typeVisible[type] = value;
    if (const auto found = chunks.find(type); found != chunks.end())
        for (auto& [origin, chunk] : found->second)
            chunk->setVisible(value);
}

// Asking about an unknown type gives false and adds an entry for it, which is why this is not
// const.
bool Manager::isTypeVisible(ObjectType type) { return typeVisible[type]; }

void Manager::setKindVisible(std::int32_t kind, bool value) {
    if (value)
        hiddenKinds.erase(kind);
    else
        hiddenKinds.insert(kind);
    std::vector<ObjectType> types;
    for (const auto& [type, shown] : typeVisible)
        if (type.type == kind)
            types.push_back(type);
    // chunks can hold types that typeVisible lacks, since addComponentGroups makes an entry before
    // it looks for details. A type in both maps is listed twice, and the second call just sets the
    // same value again.
    for (const auto& [type, byOrigin] : chunks)
        if (type.type == kind)
            types.push_back(type);
    for (const ObjectType& type : types)
        setTypeVisible(type, value);
}

// Gives one entry per detail level, in level order, and an empty list for an unknown type.
std::vector<Manager::BatchSet*> Manager::batchesOfType(ObjectType type) const {
    std::vector<BatchSet*> found;
    if (const auto details = typeDetails.find(type); details != typeDetails.end())
        for (const DetailLevel& level : details->second.levels)
            found.push_back(level.batch);
    return found;
}

void Manager::setDebugRay(glm::vec3 start, glm::vec3 end) {
    RaySegment segment;
    debugRay = initRaySegment(segment, start, end, 5.0f);
}

// The set stays owned by batches, so the pointer must not be used after the manager is gone.
Manager::BatchSet* Manager::getBatch(const std::string& name) const {
    const auto found = batches.find(name);
    DH_REQUIRE(found != batches.end(), "dynamic batch not loaded");
    return found->second.get();
}

} // namespace Display::Objects
