#pragma once

#include "Simulation/Data/FetchKey.h"
#include "Simulation/Data/LayerLookup.h"
#include "Simulation/Data/Stores/Manager.h"
#include "Simulation/Data/Stores/Store.h"
#include "Util/Services/Service.h"

#include <glm/vec2.hpp>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace Simulation::Data {

// The service "update": owns every store of a world and brings a store's
// layer up to date only when something needs it, on the main thread, which
// owns the GL context. The world drives it once a frame through process with
// a time budget; readers on other threads reach it only by messages
// (fetch requests through the fetch service, measures requests).
class UpdateService : public Util::Services::Service, public Stores::Manager {
public:
    UpdateService();
    ~UpdateService() override;

    // Replaces a store of the same name.
    void addStore(std::unique_ptr<Stores::Store> store);
    // Throws when there is no store of that name.
    Stores::Store& getStore(const std::string& name);
    Stores::Store* findStore(const std::string& name);
    // A name already registered keeps its texture.
    void addNamedLayer(const std::string& name, std::shared_ptr<Kit::gl::TextureBase> texture);
    std::shared_ptr<Kit::gl::TextureBase> findNamedLayer(const std::string& name) override;
    // The stores by name, for the developer windows.
    const std::map<std::string, std::unique_ptr<Stores::Store>>& getStores() const { return stores; }
    glm::ivec2 getSize(const std::string& name, int resolution);

    // Sets every entry of the store to the level; true when its highest level
    // was another.
    bool invalidateStore(const std::string& name, int level);
    // Invalidates and queues an update job, whether or not one is queued.
    bool updateAsync(const std::string& name, int resolution, glm::ivec2 offset, int level);

    LayerLookup findLayer(const std::string& name, int resolution, glm::ivec2 offset) override;
    // Updates the store first unless allowStale is set and the store may be
    // read stale.
    LayerLookup getLayer(const std::string& name, int resolution, glm::ivec2 offset, bool allowStale);
    std::shared_ptr<Layers::Layer> findOrUpdateSync(const std::string& name, int resolution,
                                                    glm::ivec2 offset) override;
    // The layer as it is now, queuing at most one update job per missing or
    // stale input while one is pending; runs nothing.
    virtual LayerLookup findOrUpdateAsync(const std::string& name, int resolution, glm::ivec2 offset);
    // One prerequisite per input of the layer's update that must be current,
    // each queuing the input's update when unmet, and again (once a frame at
    // most) when the input goes out of date before the update has run.
    Util::Services::Job::Prerequisites getUpdatePrerequisites(const std::string& name, int resolution,
                                                              glm::ivec2 offset);

    // Tells every other service that the world has taken a step.
    void worldStepped();

    void runJobs(float budgetMilliseconds) override;
    // The world's one run of the service in a frame: messages, then jobs.
    void process(float budgetMilliseconds) override;

    // Held by a job of this service while it runs. A store's update may drain
    // the jobs (findOrUpdateSync); the drain skips the jobs that are running
    // further up the stack instead of running them again inside themselves.
    class RunningJob {
    public:
        RunningJob(UpdateService& service, bool& running);
        ~RunningJob();
        RunningJob(const RunningJob&) = delete;
        RunningJob& operator=(const RunningJob&) = delete;

    private:
        UpdateService& service;
        bool& running;
    };

    // Update jobs enter their keys as they are made.
    void enterPendingUpdate(const LayerKey& key) { pendingUpdates.insert(key); }
    std::size_t pendingFetchCount() const { return pendingFetches.size(); }
    std::size_t pendingUpdateCount() const { return pendingUpdates.size(); }
    // Whether an update job of the named store is queued or running.
    bool updatePending(const std::string& name) const;
    std::size_t jobCount() const { return jobs.size(); }

protected:
    void jobFinished(std::unique_ptr<Util::Services::Job> job) override;
    void handleMessage(std::unique_ptr<Util::Services::MessageWrapper> message) override;
    // Waits for the GPU between the passes of a synchronous drain, so that
    // read-backs started in one pass have finished by the next.
    virtual void waitForGpu();
    // A GPU timestamp on the frame's ring; the label must outlive the frame.
    virtual void recordGpuTime(std::string_view label, std::int64_t tag);

private:
    struct Resolved {
        Stores::Store& store;
        int resolution;
        glm::ivec2 offset;
    };
    // Resolution 0 becomes the store's largest code; the offset is divided
    // into cells of that code, as the store counts them.
    Resolved resolve(const std::string& name, int resolution, glm::ivec2 offset);

    // Queues the layer's update unless one is pending.
    void askForUpdate(const LayerKey& key, const char* reason);
    void handleFetchRequest(const Util::Services::MessageWrapper& message);
    void handleMeasureRequest(const Util::Services::MessageWrapper& message);

    std::map<std::string, std::unique_ptr<Stores::Store>> stores;
    std::map<std::string, std::shared_ptr<Kit::gl::TextureBase>> namedLayers;
    std::set<FetchKey> pendingFetches;
    std::set<LayerKey> pendingUpdates;
    // Jobs between the start and the end of their run.
    std::size_t runningJobs = 0;
    // Runs of the jobs (frames) so far.
    std::uint64_t frames = 0;
};

} // namespace Simulation::Data
