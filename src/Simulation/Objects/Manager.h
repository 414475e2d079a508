#pragma once

#include "Simulation/Objects/BuildingOperations.h"
#include "Simulation/Objects/Generator.h"
#include "Simulation/Objects/GroupKey.h"
#include "Simulation/Objects/Registry.h"
#include "Simulation/Objects/Type.h"
#include "Util/Services/Service.h"
#include "Util/Time.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>

namespace Simulation::Objects {

class ObjectGenerateJob;
struct ChunkSubscribe;

// The objects service ("objects"): owns every simulated object and advances
// them on its own thread, one step per displayed frame. Everything reaches it
// through messages; after each step it sends every subscriber the snapshots
// of the groups it should see. A subscriber that has not renewed its
// subscription for a second is forgotten.
class Manager : public Util::Services::Service {
public:
    static constexpr const char* serviceName = "objects";

    // worldSize in world cells; generate jobs read the world's layers through
    // the fetch service.
    Manager(std::int64_t fetchServiceId, glm::ivec2 worldSize, glm::ivec2 objectChunkSize, std::int32_t scale);
    ~Manager() override;

    // Registers the generator's type record, then the generator; a second
    // generator of a type is refused (its record still replaces the first's).
    void addGenerator(std::unique_ptr<Generator> generator);
    // Takes over the objects a world generator or a save made.
    void setRegistry(Entities::Registry entities);
    void startThread();
    // One object step: the systems, then publication and subscriber expiry.
    void step();
    void rayCast(const glm::vec3& origin, const glm::vec3& direction);
    // Mean of the latest step durations, in milliseconds.
    double averageStepTime() const;
    // While the returned lock is held the service neither handles a message
    // nor runs a job, so its registry stands still for a reader on another
    // thread (the debug window's save of the objects).
    std::unique_lock<std::mutex> holdStill() const;
    glm::ivec2 getObjectChunkSize() const { return objectChunkSize; }

    Registry registry;
    // Written by the objects debug window; while false every message is dropped.
    std::atomic<bool> enabled{true};
    // Refreshed after every idle pass for the debug window.
    std::atomic<std::int64_t> entityCount{0};
    std::atomic<std::int64_t> updatingCount{0};

protected:
    void jobFinished(std::unique_ptr<Util::Services::Job> job) override;
    void afterJobs() override;
    void runJobs(float budgetMilliseconds) override;
    void handleMessage(std::unique_ptr<Util::Services::MessageWrapper> message) override;
    // The clock subscriptions are aged by; tests drive it by hand.
    virtual Util::Time now() const;

private:
    struct OriginOrder {
        bool operator()(const glm::ivec2& a, const glm::ivec2& b) const;
    };
    using Origins = std::set<glm::ivec2, OriginOrder>;

    struct Subscription {
        std::int64_t target = 0;
        Origins chunks;
        std::map<Type, Origins> sent;
        bool allChunks = false;
        Util::Time lastSubscribed;
        std::set<Type> types;
    };

    void dispatch(Util::Services::MessageWrapper& message);
    void subscribe(const ChunkSubscribe& request, std::int64_t sender);
    void requestChunk(glm::ivec2 origin);
    void addObject(Type type, const glm::vec3& position, std::uint64_t parameter, std::int64_t sender);
    void addRoad(const glm::vec3& position, std::uint64_t parameter, std::int64_t sender);
    void addBuilding(const glm::vec3& position, std::uint64_t parameter, std::int64_t sender,
                     Components::Building::Type buildingType, bool preview);
    Generator* findGenerator(Type type);
    void queueAnswered(std::unique_ptr<ObjectGenerateJob> job, std::uint64_t parameter, std::int64_t sender,
                       bool atFront);
    void queueJob(std::unique_ptr<ObjectGenerateJob> job, bool atFront);
    void fileResults(ObjectGenerateJob& job);
    void changeDataReferences(Util::Services::Job& job, int change);
    void registerGroup(Entity group);
    void destroyGroup(Entity group);
    void removeObject(Entity entity);
    void clearTransientObjects();
    void publish();
    void expireSubscribers();
    void recordStepTime(double milliseconds);

    std::map<Type, std::unique_ptr<Generator>> generators;
    // By type, then x, then z: the order of jobs and of deliveries.
    std::map<GroupKey, Entity> groups;
    std::set<GroupKey> pending;
    std::map<std::int64_t, Subscription> subscribers;
    glm::ivec2 objectChunkSize;
    glm::ivec2 generationLimit;
    glm::ivec2 subscriptionLimit;
    bool running = true;
    bool stepPending = false;
    bool threadStarted = false;
    BuildingOperations buildings;

    // Held while a message is handled or the jobs run (see holdStill).
    mutable std::mutex workMutex;
    // Read by the debug window on its own thread.
    mutable std::mutex stepTimesMutex;
    std::deque<double> stepTimes;
};

} // namespace Simulation::Objects
