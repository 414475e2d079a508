#pragma once

#include "Simulation/Objects/ComponentGroup.h"
#include "Simulation/Objects/Components/Location.h"
#include "Simulation/Objects/Components/Meta.h"
#include "Simulation/Objects/Generator.h"
#include "Simulation/Objects/Manager.h"
#include "Simulation/Objects/Messages.h"
#include "Simulation/Objects/ObjectGenerateJob.h"
#include "Simulation/Objects/Registry.h"
#include "Simulation/Objects/TypeInfo.h"
#include "Util/Services/Message.h"
#include "Util/Services/MessageKind.h"
#include "Util/Services/MessageWrapper.h"
#include "Util/Services/Service.h"
#include "Util/Time.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The objects service driven by hand on the test's thread, with a clock the
// test moves, and services that keep what it sends them.
namespace ObjectsServiceTest {

using Simulation::Objects::Entity;
using Wrappers = std::vector<std::unique_ptr<Util::Services::MessageWrapper>>;

// Keeps every message until the test takes them.
class Inbox : public Util::Services::Service {
public:
    explicit Inbox(std::string name = "inbox") : Service(std::move(name)) {}

    Wrappers take() {
        handleMessages();
        return std::move(received);
    }

    // The messages of one kind among those taken now, as their class.
    Wrappers takeKind(int kind) {
        Wrappers kept;
        for (auto& message : take())
            if (message->kind == kind)
                kept.push_back(std::move(message));
        return kept;
    }

protected:
    void handleMessage(std::unique_ptr<Util::Services::MessageWrapper> message) override {
        received.push_back(std::move(message));
    }

private:
    Wrappers received;
};

template <typename T>
const T& body(const std::unique_ptr<Util::Services::MessageWrapper>& message) {
    return dynamic_cast<const T&>(*message->message);
}

class SteppedManager : public Simulation::Objects::Manager {
public:
    explicit SteppedManager(std::int64_t fetchServiceId, glm::ivec2 worldSize = {1024, 1024})
        : Manager(fetchServiceId, worldSize, {128, 128}, 1) {}

    // One pass of the service's loop: messages, every ready job, the idle pass.
    void pass() { process(1.0e9f); }
    // A frame of the display: a tick, then the pass that steps.
    void frame() {
        post(std::make_unique<Util::Services::MessageWrapper>(Util::Services::MessageKind::FrameUpdate,
                                                              std::make_unique<Util::Services::Message>(),
                                                              Util::Services::MessageWrapper::noSender, getId()));
        pass();
    }
    std::size_t queuedJobs() const { return jobs.size(); }

    Util::Time clock = Util::Time::fromMilliseconds(0.0);

protected:
    Util::Time now() const override { return clock; }
};

// Where a whole-group job puts its objects, relative to the group origin.
inline const std::vector<glm::vec3>& groupPlaces() {
    static const std::vector<glm::vec3> places{{10.0f, 0.0f, 10.0f}, {40.0f, 0.0f, 90.0f}};
    return places;
}

// Makes objects without any layer data: two per group, or one where asked.
// While `blocked` is set its prerequisite is unmet.
class PlacedJob : public Simulation::Objects::ObjectGenerateJob {
public:
    using ObjectGenerateJob::ObjectGenerateJob;

    Entity generateAt(const glm::vec3& place) override {
        const Entity entity = registry.createObject(place, Simulation::Objects::Type(key.type));
        auto& location = registry.entities.get<Simulation::Objects::Components::Location>(entity);
        location.position.offset = glm::ivec3(key.position.x, 0, key.position.y);
        registry.entities.get<Simulation::Objects::Components::Meta>(entity).subType = subType;
        applyTypeTags(registry, entity, Simulation::Objects::Type(key.type));
        return entity;
    }
    void generateAll() override {
        for (const glm::vec3& place : groupPlaces())
            results.push_back(generateAt(place));
    }

    static inline std::int32_t subType = 0;
};

// The factory of a job class with the base job's constructors.
template <typename Job>
Simulation::Objects::Generator::JobFactory jobsOf() {
    using namespace Simulation::Objects;
    return {[](Generator& generator, Registry& registry, const GroupKey& key,
               glm::ivec2 size) -> std::unique_ptr<ObjectGenerateJob> {
                return std::make_unique<Job>(generator, registry, key, size);
            },
            [](Generator& generator, Registry& registry, const GroupKey& key, glm::ivec2 size,
               const glm::vec3& position) -> std::unique_ptr<ObjectGenerateJob> {
                return std::make_unique<Job>(generator, registry, key, size, position);
            }};
}

inline Simulation::Objects::Generator::JobFactory placedJobs() { return jobsOf<PlacedJob>(); }

// A type record with the location and meta in its snapshots.
inline Simulation::Objects::TypeInfo record(Simulation::Objects::Type type, std::int32_t persistence, bool updating,
                                            glm::ivec2 chunkSize, std::int32_t farEdge = 1) {
    using namespace Simulation::Objects;
    TypeInfo info;
    info.type = type;
    info.persistence = persistence;
    info.updating = updating;
    info.marked = false;
    info.chunkSize = chunkSize;
    info.components = {ComponentInfo::get<Components::Location>(), ComponentInfo::get<Components::Meta>()};
    info.generateAtFarEdge = farEdge;
    return info;
}

inline std::unique_ptr<Simulation::Objects::Generator>
placedGenerator(Simulation::Objects::Manager& manager, const Simulation::Objects::TypeInfo& info,
                Simulation::Objects::Generator::JobFactory factory = placedJobs()) {
    return std::make_unique<Simulation::Objects::Generator>(manager.registry, std::move(factory), info, info.chunkSize,
                                                            glm::ivec2(1024, 1024), 1, 1.0f);
}

// Kind 21: removes any object; nothing in the game sends it, so it has no create.
inline std::unique_ptr<Util::Services::MessageWrapper> removeObject(const Util::Services::Service& sender,
                                                                   std::int64_t target, Entity entity) {
    return std::make_unique<Util::Services::MessageWrapper>(
        Util::Services::MessageKind::RemoveObjectRequest,
        std::make_unique<Simulation::Objects::RemoveBuildingRequest>(entity), sender, target);
}

// A service that sends on behalf of the test.
class Sender : public Util::Services::Service {
public:
    Sender() : Service("sender") {}
};

} // namespace ObjectsServiceTest
