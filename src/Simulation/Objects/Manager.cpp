/*
 * Runs the object world as a service: messages change subscriptions and queue jobs, finished jobs
 * are filed into groups, and steps run the systems and send subscribers what they should see. A
 * subscribed chunk goes from requestChunk, where its key becomes pending, through a generate job
 * to jobFinished and fileResults, after which publish can deliver its group. The groups map and
 * the pending set together tell which chunks need no new job. Jobs and messages both run under
 * workMutex, which holdStill also locks for its caller.
 */
#include "Simulation/Objects/Manager.h"

#include "Simulation/Data/LayerMessages.h"
#include "Simulation/Objects/ChunkSubscribe.h"
#include "Simulation/Objects/Components/Group.h"
#include "Simulation/Objects/Components/Location.h"
#include "Simulation/Objects/Components/Meta.h"
#include "Simulation/Objects/Components/Tags.h"
#include "Simulation/Objects/DataCache.h"
#include "Simulation/Objects/DataCachePrerequisite.h"
#include "Simulation/Objects/Generators/BuildingJob.h"
#include "Simulation/Objects/HashNode.h"
#include "Simulation/Objects/HeightCache.h"
#include "Simulation/Objects/Messages.h"
#include "Simulation/Objects/ObjectCache.h"
#include "Simulation/Objects/ObjectComponentsResponse.h"
#include "Simulation/Objects/ObjectGenerateJob.h"
#include "Simulation/Objects/RayCastRequest.h"
#include "Simulation/Objects/Systems/RunAll.h"
#include "Util/Assert.h"
#include "Util/Performance/ProgramClock.h"
#include "Util/Scale.h"
#include "Util/Services/Manager.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <tuple>

namespace Simulation::Objects {

namespace Kind = Util::Services::MessageKind;

namespace {

constexpr std::size_t stepTimesKept = 60;
// A subscriber has to repeat its ChunkSubscribe within this time, or a later step drops it
// together with its record of chunks and deliveries.
constexpr double subscriptionLifetimeMilliseconds = 1000.0;

// The last multiple of step at or below value, rounding toward zero.
std::int64_t towardZeroMultiple(std::int64_t value, std::int64_t step) { return value - value % step; }

} // namespace

// A glm vector has no less-than of its own, so sets of origins order by x and then by y, which
// holds the world's z.
bool Manager::OriginOrder::operator()(const glm::ivec2& a, const glm::ivec2& b) const {
    return std::tie(a.x, a.y) < std::tie(b.x, b.y);
}

Manager::Manager(std::int64_t fetchServiceId, glm::ivec2 worldSize, glm::ivec2 objectChunkSize, std::int32_t scale)
    : Service(serviceName), registry(fetchServiceId, {worldSize, scale}), objectChunkSize(objectChunkSize),
      generationLimit(worldSize - 2 * objectChunkSize), subscriptionLimit(worldSize - objectChunkSize),
      buildings(registry, [this](Entity entity) { removeObject(entity); }) {
    // The chunk size is both the divisor and the loop step in subscribe, where a zero would divide
    // by zero. The limits derive from it too: a world of 16384 with chunks of 128 takes
    // subscriptions up to origin 16256 and generates up to 16128.
    DH_REQUIRE(objectChunkSize.x > 0 && objectChunkSize.y > 0, "object chunks need a size");
    // Entity 0 is never a real object: messages use it for "none".
    registry.createObject({0.0f, 0.0f, 0.0f}, NOTHING);
    // The height grid is wanted from the start, before any job asks for it.
    for (const DataKey& key : registry.heightCache->dataKeys()) {
        // Only the prerequisite's requests are used here, and no job waits on them; dispatch hands
        // each FetchResponse to the registry.
        DataCachePrerequisite water(*registry.dataCache, key);
        for (auto& request : water.requests(*this))
            Util::Services::Manager::instance().send(std::move(request));
    }
}

// Stopped here while the members its work uses still exist; the base class destructor runs only
// after they are gone.
Manager::~Manager() { stopThread(); }

void Manager::addGenerator(std::unique_ptr<Generator> generator) {
    TypeInfo::add(generator->getTypeInfo());
    const Type type = generator->getType();
    // The first generator of a type stays; a second one is destroyed on return.
    if (generators.count(type)) {
        DH_ASSERT(false, "already have generator of that type");
        return;
    }
    generators.emplace(type, std::move(generator));
}

void Manager::setRegistry(Entities::Registry entities) {
    registry.replace(std::move(entities));
    // The group map is derived data: each Group entity that came with the new registry is entered
    // under its own position and type, so requestChunk takes those chunks as filled.
    for (const Entity group : registry.entities.view<Components::Group>())
        registerGroup(group);
}

void Manager::startThread() {
    Service::startThread();
    threadStarted = true;
}

Util::Time Manager::now() const { return Util::Time::sinceStart(); }

// Messages -------------------------------------------------------------------

std::unique_lock<std::mutex> Manager::holdStill() const { return std::unique_lock(workMutex); }

void Manager::runJobs(float budgetMilliseconds) {
    // Held for the whole run, so a caller of holdStill sees no half-done job. The mutex is not
    // recursive: a thread that holds it must not call runJobs or handleMessage.
    const std::lock_guard still(workMutex);
    Service::runJobs(budgetMilliseconds);
}

void Manager::handleMessage(std::unique_ptr<Util::Services::MessageWrapper> message) {
    const std::lock_guard still(workMutex);
    // Messages that arrive while disabled are dropped, not kept for later.
    if (enabled.load())
        dispatch(*message);
}

void Manager::dispatch(Util::Services::MessageWrapper& message) {
    switch (message.kind) {
    case Kind::FetchResponse:
        if (auto* response = messageAs<Data::FetchResponse>(message))
            registry.handleFetchResponse(*response);
        break;
    case Kind::ChunkSubscribe:
        if (const auto* request = messageAs<ChunkSubscribe>(message))
            subscribe(*request, message.sender);
        break;
    case Kind::RayCastRequest:
        if (const auto* request = messageAs<RayCastRequest>(message))
            rayCast(request->origin, request->direction);
        break;
    case Kind::StepRequest:
        if (const auto* request = messageAs<StepRequest>(message)) {
            // stepping switches the continuous run that FrameUpdate drives, while stepForwards
            // asks for one single step, which works when paused too.
            running = request->stepping;
            stepPending = request->stepForwards;
        }
        break;
    case Kind::FrameUpdate:
        if (running)
            stepPending = true;
        break;
    case Kind::AddObjectRequest:
        if (const auto* request = messageAs<AddObjectRequest>(message)) {
            // Roads take their own path because they all share the group at the map's origin,
            // where addObject would pick a chunk from the position.
            if (request->type == ROAD)
                addRoad(request->position, request->parameter, message.sender);
            else
                addObject(request->type, request->position, request->parameter, message.sender);
        }
        break;
    case Kind::AddBuildingObjectRequest:
        if (const auto* request = messageAs<AddBuildingObjectRequest>(message))
            addBuilding(request->position, request->parameter, message.sender, request->buildingType,
                        request->preview);
        break;
    case Kind::RemoveObjectRequest:
        if (const auto* request = messageAs<EntityRequest>(message))
            removeObject(request->entity);
        break;
    case Kind::ClearTransientObjectsRequest:
        clearTransientObjects();
        break;
    case Kind::SetFastForwardSpeedRequest:
        if (const auto* request = messageAs<SetFastForwardSpeedRequest>(message))
            registry.speed = request->speed;
        break;
    default:
        // Kinds not listed above are left to the buildings handler.
        buildings.handle(message);
        break;
    }
}

// Subscriptions --------------------------------------------------------------

void Manager::subscribe(const ChunkSubscribe& request, std::int64_t sender) {
    // One record per sender: a repeated request renews its time and replaces the type filter, but
    // the chunks and delivery marks carry over to the code below.
    Subscription& record = subscribers[sender];
    record.target = sender;
    record.lastSubscribed = now();
    record.types = request.types;
    record.allChunks = request.allChunks;

    const Origins listed(request.chunks.begin(), request.chunks.end());
    for (const glm::ivec2 chunk : listed) {
        // The origin of the last object chunk the requested chunk reaches: from 0 with size 256
        // and object chunks of 128, 255 rounds to 128, so origins 0 and 128 are visited. The sum
        // is taken in 64 bits so that it cannot overflow.
        const std::int64_t lastX = towardZeroMultiple(std::int64_t(chunk.x) + request.chunkSize.x - 1, objectChunkSize.x);
        const std::int64_t lastZ = towardZeroMultiple(std::int64_t(chunk.y) + request.chunkSize.y - 1, objectChunkSize.y);
        // Origins only grow along a row, so those past the limit end it: a
        // huge chunk size costs nothing.
        for (std::int64_t x = chunk.x; x <= lastX && x <= subscriptionLimit.x; x += objectChunkSize.x)
            for (std::int64_t z = chunk.y; z <= lastZ && z <= subscriptionLimit.y; z += objectChunkSize.y) {
                const glm::ivec2 origin(x, z);
                record.chunks.insert(origin);
                requestChunk(origin);
            }
    }
    for (auto it = record.chunks.begin(); it != record.chunks.end();) {
        if (listed.count(*it)) {
            ++it;
            continue;
        }
        // Forgetting the delivery lets publish send the chunk anew if it is subscribed again
        // later.
        for (auto& [type, sent] : record.sent)
            sent.erase(*it);
        it = record.chunks.erase(it);
    }
}

void Manager::requestChunk(glm::ivec2 origin) {
    for (auto& [type, generator] : generators) {
        const TypeInfo& info = generator->getTypeInfo();
        // A group starts only at multiples of its type's own size: with groups of 256, origin 128
        // is skipped and 256 is taken. One origin can therefore start groups of several types.
        if (info.chunkSize.x <= 0 || info.chunkSize.y <= 0 || origin.x % info.chunkSize.x != 0 ||
            origin.y % info.chunkSize.y != 0)
            continue;
        // Types that do not generate at the far edge stop one object chunk short of where
        // subscriptions end.
        if (info.generateAtFarEdge == 0 && (origin.x > generationLimit.x || origin.y > generationLimit.y))
            continue;
        const GroupKey key{origin, type, 0};
        // A key is pending from queuing until its job finishes, and in groups from then on.
        // Without both checks a repeated subscription would queue the same chunk again.
        if (groups.count(key) || pending.count(key))
            continue;
        pending.insert(key);
        queueJob(generator->createJob(origin), false);
    }
}

void Manager::expireSubscribers() {
    const Util::Time time = now();
    // Runs as part of a step, so while no steps are taken silent subscribers stay.
    std::erase_if(subscribers, [&time](const auto& entry) {
        return (time - entry.second.lastSubscribed).milliseconds > subscriptionLifetimeMilliseconds;
    });
}

// Adding objects -------------------------------------------------------------

Generator* Manager::findGenerator(Type type) {
    const auto found = generators.find(type);
    // On null the callers return before queuing anything, so the requester gets no
    // AddObjectResponse.
    DH_ASSERT(found != generators.end(), "generator not found for type");
    return found == generators.end() ? nullptr : found->second.get();
}

void Manager::addObject(Type type, const glm::vec3& position, std::uint64_t parameter, std::int64_t sender) {
    const TypeInfo& info = TypeInfo::get(type);
    Generator* generator = findGenerator(type);
    if (!generator)
        return;
    const glm::ivec2 cell(std::int32_t(position.x), std::int32_t(position.z));
    const glm::ivec2 origin = Util::Scale::alignDown(cell, info.chunkSize);
    // The job takes x and z relative to its group's origin, with the height unchanged: for chunks
    // of 128, x 300.5 falls in origin 256 and is passed as 44.5.
    auto job = generator->createJobAt(origin, {position.x - float(origin.x), position.y, position.z - float(origin.y)});
    queueAnswered(std::move(job), parameter, sender, false);
}

void Manager::addRoad(const glm::vec3& position, std::uint64_t parameter, std::int64_t sender) {
    Generator* generator = findGenerator(ROAD);
    if (!generator)
        return;
    // With the origin at zero the world position is already relative to the group, so nothing is
    // subtracted.
    auto job = generator->createJobAt({0, 0}, position);
    queueAnswered(std::move(job), parameter, sender, true);
}

void Manager::addBuilding(const glm::vec3& position, std::uint64_t parameter, std::int64_t sender,
                          Components::Building::Type buildingType, bool preview) {
    Generator* generator = findGenerator(BUILDING);
    if (!generator)
        return;
    auto job = generator->createJobAt({0, 0}, position);
    auto* building = dynamic_cast<Generators::BuildingJob*>(job.get());
    DH_ASSERT(building != nullptr, "Bad type conversion, should have returned BuildingJob");
    if (building) {
        // Set before the job is queued, because generation may start any time after that.
        building->buildingType = buildingType;
        building->preview = preview;
    }
    queueAnswered(std::move(job), parameter, sender, true);
}

// An add is answered with the objects it made and the requester's parameter.
void Manager::queueAnswered(std::unique_ptr<ObjectGenerateJob> job, std::uint64_t parameter, std::int64_t sender,
                            bool atFront) {
    // Carried on the job until jobFinished, which sends the answer only when reply is set.
    job->parameter = parameter;
    job->replyTo = sender;
    job->reply = true;
    queueJob(std::move(job), atFront);
}

// Every queued generate job holds the data it waits for, and lets go of it
// when it has finished, so that data another queued job still needs is never
// dropped under it.
void Manager::queueJob(std::unique_ptr<ObjectGenerateJob> job, bool atFront) {
    // Taken before the job is moved away. Each reference is given back once, either by jobFinished
    // or by clearTransientObjects when it discards the job.
    changeDataReferences(*job, +1);
    addJob(std::move(job), atFront);
}

void Manager::changeDataReferences(Util::Services::Job& job, int change) {
    // Taking and releasing both walk this list, so the counts balance only if a job's data
    // prerequisites stay the same between the two calls. Prerequisites of other kinds hold no
    // reference.
    for (const auto& prerequisite : job.prepareOnce()) {
        const auto* data = dynamic_cast<const DataCachePrerequisite*>(prerequisite.get());
        if (!data)
            continue;
        if (change > 0)
            registry.dataCache->addReference(data->getKey());
        else
            registry.dataCache->releaseReference(data->getKey());
    }
}

// Finished jobs --------------------------------------------------------------

void Manager::jobFinished(std::unique_ptr<Util::Services::Job> job) {
    // Other kinds of job end here: they have no pending key, no reply and no results to file.
    if (job->getName() != ObjectGenerateJob::jobName)
        return;
    auto* generated = dynamic_cast<ObjectGenerateJob*>(job.get());
    DH_ASSERT(generated != nullptr, "could not cast");
    if (!generated)
        return;
    pending.erase(generated->key);
    if (generated->reply)
        Util::Services::Manager::instance().send(
            AddObjectResponse::create(*this, generated->replyTo, generated->results, generated->parameter));
    fileResults(*generated);
    changeDataReferences(*generated, -1);
    // The group's contents have changed, so its delivery mark is cleared for each subscriber.
    // Types that do not update are sent once per mark, and objects added later would otherwise not
    // reach those who already had the group.
    for (auto& [id, record] : subscribers)
        record.sent[Type(generated->key.type)].erase(generated->key.position);
}

void Manager::fileResults(ObjectGenerateJob& job) {
    auto& entities = registry.entities;
    auto found = groups.find(job.key);
    const bool isNew = found == groups.end();
    Entity group = 0;
    // A new key gets a group even when the job made nothing. Its entry in groups then stops
    // requestChunk from generating an empty chunk over and over.
    if (isNew) {
        // A job may have made the group itself and put it first among its results; otherwise the
        // generator makes one.
        const bool firstIsGroup = !job.results.empty() && entities.all_of<Components::Group>(job.results.front());
        group = firstIsGroup ? job.results.front() : job.generator.createGroup(job.key.position);
        registerGroup(group);
    } else {
        group = found->second;
    }
    for (auto& followUp : job.followUps)
        addJob(std::move(followUp), false);
    job.followUps.clear();

    auto& members = entities.get<Components::Group>(group).entities;
    if (isNew)
        members = job.results;
    else
        members.insert(members.end(), job.results.begin(), job.results.end());
    for (const Entity member : members) {
        // This link back is how removeObject gets from an object to its group.
        if (auto* meta = entities.try_get<Components::Meta>(member))
            meta->group = group;
        const auto* location = entities.try_get<Components::Location>(member);
        // Objects that leave this flag unset stay out of the index, so rayCast cannot find them.
        if (location && location->inObjectCache)
            registry.objectCache->add({entities, member});
    }
}

// Groups ---------------------------------------------------------------------

void Manager::registerGroup(Entity group) {
    const auto& record = registry.entities.get<Components::Group>(group);
    // The key comes from the Group component itself, so its position and type must be set before
    // this call.
    groups[GroupKey{record.position, record.type, 0}] = group;
}

void Manager::destroyGroup(Entity group) {
    auto& entities = registry.entities;
    // Leaves the groups map alone, so callers looping over it erase the entry themselves and keep
    // a valid iterator. Members already gone are skipped.
    for (const Entity member : entities.get<Components::Group>(group).entities)
        if (entities.valid(member))
            registry.destroyObject(member);
    registry.destroyEntity(group);
}

void Manager::removeObject(Entity entity) {
    auto& entities = registry.entities;
    if (!entities.valid(entity)) {
        DH_ASSERT(false, "invalid entity");
        return;
    }
    const auto* meta = entities.try_get<Components::Meta>(entity);
    auto* group = meta && entities.valid(meta->group) ? entities.try_get<Components::Group>(meta->group) : nullptr;
    // The reserved object and group entities belong to no group: they stay.
    DH_ASSERT(group != nullptr, "removal of an entity that is no grouped object");
    if (!group)
        return;
    // Tells subscribers how many others of the same subtype the group still has; the object being
    // removed is not counted.
    std::int32_t remaining = 0;
    for (const Entity member : group->entities) {
        const auto* other = member == entity ? nullptr : entities.try_get<Components::Meta>(member);
        if (other && other->subType == meta->subType)
            ++remaining;
    }
    // Sent while the entity is still alive, since the message is filled from its Meta. An empty
    // type set admits every type.
    for (const auto& [id, record] : subscribers)
        if (record.types.empty() || record.types.count(meta->type))
            Util::Services::Manager::instance().send(RemoveObjectResponse::create(
                *this, record.target, entity, meta->type, meta->subType, group->position, remaining));
    const auto member = std::find(group->entities.begin(), group->entities.end(), entity);
    DH_ASSERT(member != group->entities.end(), "could not find entity in group");
    // Only the member goes. A group emptied this way stays registered, so its chunk is not
    // generated again while it stands.
    if (member != group->entities.end())
        group->entities.erase(member);
    registry.destroyObject(entity);
}

void Manager::clearTransientObjects() {
    // The plant jobs read the candidates' ground beside their stores.
    for (const char* store : {"trees", "shrubs", "plants"})
        registry.dataCache->dropAll(store);
    for (auto it = groups.begin(); it != groups.end();) {
        // Groups of any other persistence survive, along with their objects.
        if (TypeInfo::get(it->first.type).persistence != 0) {
            ++it;
            continue;
        }
        destroyGroup(it->second);
        it = groups.erase(it);
    }
    // The chunks are asked for again by the next subscriptions; a job still
    // queued for one of them would fill it from the land as it was, and a
    // second time once the new job has run.
    for (auto it = jobs.begin(); it != jobs.end();) {
        auto* job = dynamic_cast<ObjectGenerateJob*>(it->get());
        // Single adds stay queued, as they are not whole-group jobs. The type's persistence is not
        // checked, so whole-group jobs of persistent types go too and wait for the next
        // subscription.
        if (!job || job->wholeGroup != 1 || !pending.count(job->key)) {
            ++it;
            continue;
        }
        // A discarded job never reaches jobFinished, so its data references are given back here,
        // before the job is destroyed.
        changeDataReferences(*job, -1);
        it = jobs.erase(it);
    }
    // Cleared only after the loop, which reads it. Left filled, it would keep requestChunk from
    // queuing the discarded chunks again.
    pending.clear();
}

// Steps ----------------------------------------------------------------------

void Manager::afterJobs() {
    // A flag, not a count: several frame updates between two calls lead to one step.
    if (stepPending) {
        step();
        stepPending = false;
    }
    entityCount = std::int64_t(registry.entities.size());
    updatingCount = std::int64_t(registry.entities.storage<Components::UpdatingTag>().size());
}

void Manager::step() {
    const std::int64_t start = Util::Performance::elapsedMicroseconds();
    Systems::runAll(registry);
    // After the systems, so subscribers get the state this step produced. Expiry comes last, so a
    // subscriber that has just run out is still served once.
    publish();
    expireSubscribers();
    recordStepTime(double(Util::Performance::elapsedMicroseconds() - start) / 1000.0);
}

void Manager::recordStepTime(double milliseconds) {
    std::lock_guard lock(stepTimesMutex);
    // Keeps a sliding window: the 61st time pushes out the first. The lock covers averageStepTime,
    // which walks the same queue.
    stepTimes.push_back(milliseconds);
    if (stepTimes.size() > stepTimesKept)
        stepTimes.pop_front();
}

double Manager::averageStepTime() const {
    std::lock_guard lock(stepTimesMutex);
    // Before the first step there is nothing to average, and dividing by a size of zero would give
    // no number.
    if (stepTimes.empty())
        return 0.0;
    return std::accumulate(stepTimes.begin(), stepTimes.end(), 0.0) / double(stepTimes.size());
}

void Manager::publish() {
    auto& entities = registry.entities;
    std::set<GroupKey> seen;
    for (auto& [id, record] : subscribers) {
        std::vector<ComponentGroup> delivered;
        for (const auto& [key, group] : groups) {
            const Type type = Type(key.type);
            const TypeInfo& info = TypeInfo::get(type);
            const bool visible = record.chunks.count(key.position) > 0;
            // Skipped before seen is updated: a subscriber that filters a type out does not keep
            // its transient groups alive, even in chunks it subscribes to.
            if (!record.types.empty() && !record.types.count(type))
                continue;
            Origins& sent = record.sent[type];
            bool deliver = true;
            // Persistence 1 is delivered at each step wherever the group lies. Other groups need a
            // subscribed chunk or allChunks, and then go out at each step if updating, or once
            // until their mark is cleared.
            if (info.persistence != 1) {
                if (!record.allChunks && !visible)
                    deliver = false;
                else if (!info.updating)
                    deliver = !sent.count(key.position);
            }
            if (deliver) {
                // Empty groups are left out, except those of trees, which are delivered empty as
                // well. Both are marked as sent.
                if (!entities.get<Components::Group>(group).entities.empty() || type == TREE)
                    delivered.emplace_back(Entities::Handle{entities, group}, info.components);
                sent.insert(key.position);
            }
            // Only subscribed chunks count, so allChunks delivers transient groups without keeping
            // them alive.
            if (visible)
                seen.insert(key);
        }
        if (!delivered.empty())
            Util::Services::Manager::instance().send(
                ObjectComponentsResponse::create(*this, record.target, std::move(delivered)));
    }
    // Transient groups that no subscriber sees are destroyed, and with no subscribers that means
    // all of them. requestChunk can queue their chunks again, as their keys leave the map.
    for (auto it = groups.begin(); it != groups.end();) {
        if (TypeInfo::get(it->first.type).persistence != 0 || seen.count(it->first)) {
            ++it;
            continue;
        }
        destroyGroup(it->second);
        it = groups.erase(it);
    }
}

// Ray casts ------------------------------------------------------------------

void Manager::rayCast(const glm::vec3& origin, const glm::vec3& direction) {
    auto& entities = registry.entities;
    std::vector<Entities::Handle> hits;
    registry.objectCache->queryRay(hits, origin, direction);
    // The index reports every object on the whole line in no set order; the
    // pointer means the one it meets first in front of the eye. Ties go to
    // the lower entity so that a still pointer keeps naming the same object.
    const HashRay ray{origin, direction};
    std::optional<std::pair<float, Entity>> nearest;
    for (const Entities::Handle& object : hits) {
        const auto* location = entities.try_get<Components::Location>(object.entity());
        if (!location)
            continue;
        // Built anew from the Location because the index returns only the objects, not where the
        // line meets them.
        const ObjectBox box = ObjectBox::of(*location);
        const std::optional<float> along = ray.entersAt(box.low, box.high);
        // Pairs compare by distance first and entity second: at the same distance of 12, entity 3
        // wins over entity 7.
        if (along && (!nearest || std::pair(*along, object.entity()) < *nearest))
            nearest = std::pair(*along, object.entity());
    }
    Entity entity = 0;
    Components::Meta meta{};
    const bool hit = nearest.has_value();
    if (hit) {
        entity = nearest->second;
        // An object without Meta is still reported as a hit, with the default Meta.
        if (const auto* found = entities.try_get<Components::Meta>(entity))
            meta = *found;
    }
    // Sent on a miss as well, with entity 0 and hit false, so listeners learn that the pointer has
    // left an object.
    Util::Services::Manager::instance().broadcast(
        Kind::RayCastResponse, [&] { return std::make_unique<RayCastResponse>(entity, hit, meta); }, *this);
}

} // namespace Simulation::Objects
