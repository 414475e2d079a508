#pragma once

#include "Display/Layers/DepthSorting/LayerChunkKey.h"
#include "Display/Layers/DepthSorting/RequestEntry.h"
#include "Util/Services/Service.h"
#include "Util/Time.h"

#include <map>
#include <memory>
#include <mutex>

namespace Display::Layers::DepthSorting {

// "depth_sorting": sorts billboard chunks back to front off the main thread.
// A burst of requests for one chunk costs one sort, with the newest camera.
// The table is touched only on the service's own thread.
class Service : public Util::Services::Service {
public:
    static constexpr double idleMilliseconds = 1000.0;

    Service();
    ~Service() override;

    void startThread();
    // Sorts the key's list in place and posts it back to whoever asked.
    void generate(const LayerChunkKey& key);

    // How far the chunk lay from the eye at its last sort, in cells along
    // the ground to the chunk's centre; -1 for a chunk without a sort. Any
    // thread: the developer window reads it while the service sorts.
    float chunkDepth(std::int64_t layerId, const ChunkNode& chunk) const;

    std::map<LayerChunkKey, RequestEntry> requests;

protected:
    void afterJobs() override { purgeIdle(); }
    void handleMessage(std::unique_ptr<Util::Services::MessageWrapper> message) override;
    // A seam for the tests' clock.
    virtual Util::Time now() const { return Util::Time::sinceStart(); }

private:
    void handleRequest(std::unique_ptr<Util::Services::MessageWrapper> message);
    void purgeIdle();

    bool threadStarted = false;
    // Kept apart from the request table, which only the service's thread touches.
    mutable std::mutex depthsMutex;
    std::map<LayerChunkKey, float> depths;
};

} // namespace Display::Layers::DepthSorting
