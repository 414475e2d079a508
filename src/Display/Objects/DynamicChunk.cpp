/*
 * Keeps a model instance for each entity in reach, in the batch set of its detail level. update()
 * collects the computation started earlier, applyLevels turns the difference between current and
 * target level into erased and added instances, and startComputation sends the entity record to
 * the worker again. The record is moved, not shared, so the chunk has no entities while a
 * computation is pending. Going out of range or being hidden drops the instances and marks the
 * chunk dirty, so a later update in range starts over.
 */
#include "Display/Objects/DynamicChunk.h"

#include "Simulation/Objects/DebugTimings.h"
#include "Display/Objects/LevelWorker.h"
#include "Display/Objects/ObjectInstanceInfo.h"
#include "Graphics/Lighting.h"
#include "Graphics/Models/InstanceDynamicBatch.h"
#include "Graphics/Models/Manager.h"
#include "Util/Assert.h"
#include "Simulation/Objects/ComponentGroup.h"
#include "Simulation/Objects/Components/Animatable.h"
#include "Simulation/Objects/Components/Coloured.h"
#include "Simulation/Objects/Components/DrawCoordinates.h"
#include "Simulation/Objects/Components/Location.h"
#include "Simulation/Objects/Components/Meta.h"
#include "Util/Time.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <typeindex>

namespace Display::Objects {

namespace {

using Simulation::Objects::ComponentGroup;
namespace Components = Simulation::Objects::Components;

// The animation lists of the models, by model name; the batch sets keep
// theirs to themselves. Main thread only.
const Graphics::Models::ModelAnimationSet& animationsOf(const Graphics::Models::InstanceDynamicBatch& batch) {
    // Filled as models are first asked for and never emptied. Inserting into a std::map leaves its
    // other elements in place, so references returned earlier stay valid.
    static std::map<std::string, Graphics::Models::ModelAnimationSet> known;
    const auto found = known.find(batch.getModelName());
    if (found != known.end())
        return found->second;
    return known.emplace(batch.getModelName(), Graphics::Models::Manager::instance().getModel(batch.getModelName()).animations)
        .first->second;
}

template <class T>
bool hasComponent(const ComponentGroup& group) {
    return group.caches.contains(std::type_index(typeid(T)));
}

// Which optional components the group has. It holds for the whole group, so applyLevels works it
// out once and not per entity.
struct Present {
    bool animatable = false;
    bool coloured = false;
    bool drawCoordinates = false;
};

void updateInstance(Graphics::Models::InstanceHandle& handle, const Graphics::Models::InstanceDynamicBatch& batch,
                    ComponentGroup& group, std::int32_t row, std::uint64_t entity, std::uint64_t hoveredEntity,
                    const Present& present) {
    if (row < 0 || std::size_t(row) >= group.entities.size()) {
        DH_ASSERT(false, "out of bounds");
        return;
    }
    const auto& location = group.get<Components::Location>(row);
    handle.setPosition(location.position.local, location.position.offset);
    handle.setRotation(location.rotation);
    handle.setScale(location.scale * 0.25f);
    if (present.animatable) {
        const auto& animatable = group.get<Components::Animatable>(row);
        const auto& animations = animationsOf(batch);
        // Slot 0 plays the current track and slot 1 the previous one; the blend set below is the
        // current track's weight.
        const Components::Animatable::Track* tracks[2] = {&animatable.current, &animatable.previous};
        for (std::uint32_t slot = 0; slot < 2; ++slot) {
            const std::int32_t id = static_cast<std::int32_t>(tracks[slot]->animation);
            // A model without animations, or an id it does not know, gives a negative index: the
            // slot then keeps its animation and still gets the track's time.
            const std::int32_t index = animations.entries.empty() ? -1 : animations.findAnimation(id);
            if (index >= 0)
                handle.setAnimation(std::uint32_t(index), slot);
            handle.setAnimationTime(tracks[slot]->time, slot);
        }
        handle.setAnimationBlend(animatable.current.weight);
    }
    if (present.coloured)
        handle.setCustomAttributes(group.get<Components::Coloured>(row).colour);
    if (present.drawCoordinates) {
        const auto& cell = group.get<Components::DrawCoordinates>(row);
        handle.setDrawCoordinates({cell.x, cell.y});
    }
    // Set to false as well as true, which is how the highlight leaves the entity hovered before.
    handle.setHighlight(entity == hoveredEntity);
}

} // namespace

// Writes each entity's target level and row but leaves its current level alone, since that records
// which instance the main thread has made.
Entities computeLevels(glm::vec3 camera, std::vector<float> squaredDistances, Entities entities, ObjectType type) {
    std::set<std::uint64_t> seen;
    if (entities.group) {
        ComponentGroup& group = *entities.group;
        for (const auto& [entity, row] : group.entities) {
            // The group holds entities of several sub-types; the others belong to other chunks.
            if (group.get<Components::Meta>(row).subType != type.subType)
                continue;
            const glm::vec3 offset = group.get<Components::Location>(row).position.local - camera;
            const float squared = glm::dot(offset, offset);
            EntityLevel& level = entities.levels[entity];
            level.target = -1;
            // The first larger distance wins, and equality goes to the next level. With distances
            // 16, 64 and 256 the squares are 256, 4096 and 65536: an entity at 16 gets level 1,
            // and one at 300 (90000) keeps -1, no level.
            for (std::size_t i = 0; i < squaredDistances.size(); ++i)
                if (squaredDistances[i] > squared) {
                    level.target = std::int8_t(i);
                    break;
                }
            level.index = row;
            seen.insert(entity);
        }
    }
    // Entities that left the group stay in the record with no target, so that applyLevels still
    // finds them and drops their instances.
    for (auto& [entity, level] : entities.levels)
        if (!seen.contains(entity))
            level.target = -1;
    return entities;
}

// Adds no instances and starts no computation. The chunk begins dirty, so its first update in
// range starts one.
DynamicChunk::DynamicChunk(std::shared_ptr<ComponentGroup> value, ObjectType type,
                           const std::vector<DetailLevel>& detailLevels, LevelWorker& worker)
    : group(std::move(value)), type(type), worker(worker) {
    coord = group->position;
    // The second chunk coordinate runs along z: chunk (3, 5) has offset (3, 0, 5).
    chunkOffset = glm::ivec3(coord.x, 0, coord.y);
    // A group rebuilt from scratch is a new group entity; one whose members
    // changed keeps its entity, and the chunk takes it over as it is.
    version = group->group;
    refreshBounds();
    for (const DetailLevel& detail : detailLevels) {
        Level& level = levels.emplace_back();
        level.squaredDistance = detail.distance * detail.distance;
        level.batch = detail.batch;
    }
    debugTimings().setConstructed(coord, type.subType, Util::Time::sinceStart());
}

DynamicChunk::~DynamicChunk() {
    if (recordTimings)
        debugTimings().setDestroyed(coord, type.subType, Util::Time::sinceStart());
    // A computation still running is waited for: it holds the chunk's
    // entities and their group until it is done.
    if (pending.valid())
        pending.wait();
}

// Copies the bounds because startComputation gives the group away, while inRange needs them in
// every update.
void DynamicChunk::refreshBounds() {
    bounds.centre = group->center;
    bounds.halfSize = group->extent;
}

// Tests the camera against the bounding box grown by each level's reach. With a half size of 8 and
// a reach of 16, a camera 24 from the centre along an axis is still in range. Near the corners
// this can accept a chunk none of whose entities gets a level.
bool DynamicChunk::inRange(glm::vec3 camera) const {
    const glm::vec3 away = glm::abs(camera - bounds.centre);
    for (const Level& level : levels) {
        const float reach = std::sqrt(level.squaredDistance);
        if (std::isinf(reach))
            return true;
        if (away.x <= bounds.halfSize.x + reach && away.y <= bounds.halfSize.y + reach &&
            away.z <= bounds.halfSize.z + reach)
            return true;
    }
    return false;
}

void DynamicChunk::update(const Graphics::Lighting& lighting, std::uint64_t hoveredEntity) {
    if (levels.empty())
        return;
    // The whole offsets are subtracted before the conversion to float, so precision does not
    // suffer far from the world's origin.
    const glm::vec3 camera = glm::vec3(lighting.cameraGlobalOffset - chunkOffset) + lighting.eyePoint;
    if (!visible || !inRange(camera)) {
        removeInstances();
        return;
    }
    // Collecting first keeps at most one computation in flight. It blocks if the worker has not
    // finished.
    if (pending.valid()) {
        collect();
        applyLevels(hoveredEntity);
    } else if (entities && hoveredEntity != appliedHover) {
        // No new levels have come in, so this applies the ones already held to move the highlight.
        applyLevels(hoveredEntity);
    }
    // The levels follow from the camera and the group alone: a still camera
    // over an unchanged group would compute the levels it already has, and
    // a computation a chunk a frame costs the frame more than its models.
    if (dirty || camera != computedCamera)
        startComputation(camera);
}

// get() leaves the future invalid, which is why pending.valid() means that a computation is in
// flight.
void DynamicChunk::collect() { entities = std::make_unique<Entities>(pending.get()); }

void DynamicChunk::removeInstances() {
    for (Level& level : levels)
        level.instances.clear();
    // The record must be back before its current levels are reset. Left with the worker, it would
    // return with the old ones, and applyLevels would take the cleared instances for present.
    if (pending.valid())
        collect();
    // Nothing is shown any more: the next application must add every
    // instance again, not only those whose level changes.
    if (entities)
        for (auto& [entity, level] : entities->levels)
            level.current = -1;
    dirty = true;
}

void DynamicChunk::applyLevels(std::uint64_t hoveredEntity) {
    if (!entities || !entities->group)
        return;
    // Remembered so that update does not apply the levels again until the hover changes.
    appliedHover = hoveredEntity;
    ComponentGroup& shown = *entities->group;
    const Present present{hasComponent<Components::Animatable>(shown), hasComponent<Components::Coloured>(shown),
                          hasComponent<Components::DrawCoordinates>(shown)};
    for (auto& [entity, entry] : entities->levels) {
        // Same level as before: the instance stays where it is and gets the entity's latest state,
        // and an entity with no level is skipped.
        if (entry.target == entry.current) {
            if (entry.current < 0)
                continue;
            Level& level = levels[std::size_t(entry.current)];
            if (const auto found = level.instances.find(entity); found != level.instances.end())
                updateInstance(found->second, *level.batch, shown, entry.index, entity, hoveredEntity, present);
            continue;
        }
        // From level 0 to 1 the entity leaves one batch set and joins the other. From -1 it is
        // only added, and to -1 only erased.
        if (entry.current >= 0)
            levels[std::size_t(entry.current)].instances.erase(entity);
        if (entry.target >= 0) {
            Level& level = levels[std::size_t(entry.target)];
            auto info = std::make_unique<ObjectInstanceInfo>(entity, shown.position, shown.type);
            auto& handle = level.instances[entity] = level.batch->add(std::move(info));
            updateInstance(handle, *level.batch, shown, entry.index, entity, hoveredEntity, present);
        }
        entry.current = entry.target;
    }
}

void DynamicChunk::startComputation(glm::vec3 camera) {
    std::vector<float> squaredDistances;
    // The worker gets its own copy, so setDetailDistances can change the levels while it runs.
    for (const Level& level : levels)
        squaredDistances.push_back(level.squaredDistance);
    if (!entities)
        entities = std::make_unique<Entities>();
    // Without a newer group waiting, the record goes on with the group it already holds.
    if (group && entities->group != group)
        entities->group = group;
    pending = worker.compute(camera, std::move(squaredDistances), std::move(*entities), type);
    // The record has been moved from. Clearing the pointer makes null mean that the worker has it,
    // which applyLevels and removeInstances test for.
    entities.reset();
    group.reset();
    computedCamera = camera;
    dirty = false;
}

// A computation in flight finishes with the old group; the new one waits here for the next start.
void DynamicChunk::setGroup(std::shared_ptr<ComponentGroup> value) {
    group = std::move(value);
    refreshBounds();
    dirty = true;
}

void DynamicChunk::setDetailDistances(const std::vector<DetailLevel>& detailLevels) {
    // The records and instances refer to levels by index, so the count has to stay. The batch sets
    // are kept too, and just the distances are taken over.
    DH_REQUIRE(detailLevels.size() == levels.size(), "cannot change number of detail levels dynamically");
    for (std::size_t i = 0; i < levels.size(); ++i)
        levels[i].squaredDistance = detailLevels[i].distance * detailLevels[i].distance;
    dirty = true;
}

// Hiding drops the instances at once. Showing sets the flag alone: the next update in range starts
// a computation and the one after it applies the result.
void DynamicChunk::setVisible(bool value) {
    visible = value;
    if (!value)
        removeInstances();
}

bool DynamicChunk::hasInstances() const {
    for (const Level& level : levels)
        if (!level.instances.empty())
            return true;
    return false;
}

// Not range checked: the index must be below levelCount().
DynamicChunk::Level& DynamicChunk::level(std::size_t index) { return levels[index]; }

} // namespace Display::Objects
