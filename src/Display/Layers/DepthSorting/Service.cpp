/*
 * Keeps one table entry per layer and chunk, holding the newest request and the last sorted order.
 * A request message fills the entry and queues a job; the job calls generate, which sorts, records
 * the chunk's distance and sends the order to the request's sender. After jobs, entries without
 * recent requests are dropped along with their distances.
 */
#include "Display/Layers/DepthSorting/Service.h"

#include "Display/Layers/DepthSorting/IndexGenerateJob.h"
#include "Display/Layers/DepthSorting/IndexGenerateRequest.h"
#include "Display/Layers/DepthSorting/IndexGenerateResponse.h"
#include "Graphics/Terrain/IndexOrdering.h"
#include "Util/Assert.h"
#include "Util/Services/Manager.h"
#include "Util/Services/MessageKind.h"

#include <glm/geometric.hpp>

namespace Display::Layers::DepthSorting {

namespace Kind = Util::Services::MessageKind;

bool IndexGenerateJob::run() {
    service.generate({layerId, chunk});
    return true;
}

Service::Service() : Util::Services::Service("depth_sorting") {}

Service::~Service() {
    // The loop calls this class's overrides; it must end before they go.
    if (threadStarted)
        stopThread();
}

// The flag is set only once the base call has returned, so the destructor stops only a thread that
// was started.
void Service::startThread() {
    Util::Services::Service::startThread();
    threadStarted = true;
}

void Service::handleMessage(std::unique_ptr<Util::Services::MessageWrapper> message) {
    if (message->kind == Kind::IndexGenerateRequest)
        handleRequest(std::move(message));
}

void Service::handleRequest(std::unique_ptr<Util::Services::MessageWrapper> message) {
    const auto* request = dynamic_cast<const IndexGenerateRequest*>(message->message.get());
    if (!request)
        return;
    const LayerChunkKey key{request->layerId, request->chunk};
    auto found = requests.find(key);
    // Only a key's first request builds a sequential list; later ones keep the order left by the
    // previous sort.
    if (found == requests.end()) {
        RequestEntry entry;
        entry.indices = Graphics::Terrain::sequentialIndices(request->gridSize);
        found = requests.emplace(key, std::move(entry)).first;
    }
    RequestEntry& entry = found->second;
    // The job carries just the key, so replacing the request here is enough: three requests before
    // the job runs give one sort, using the third's camera.
    entry.request = std::move(message);
    entry.lastRequest = now();
    if (!entry.jobQueued) {
        addJob(std::make_unique<IndexGenerateJob>(key.layerId, key.chunk, *this));
        entry.jobQueued = true;
    }
}

void Service::generate(const LayerChunkKey& key) {
    const auto found = requests.find(key);
    if (found == requests.end()) {
        DH_ASSERT(false, "did not find layer chunk in requests");
        return;
    }
    RequestEntry& entry = found->second;
    // Cleared before the sort, so that a sort that throws and returns early still lets the next
    // request queue a job.
    entry.jobQueued = false;
    // The static_cast holds because handleRequest stores only messages that passed its
    // dynamic_cast.
    const auto& request = static_cast<const IndexGenerateRequest&>(*entry.request->message);
    try {
        Graphics::Terrain::sortIndicesByDepth(entry.indices, request.gridSize, request.relativePosition,
                                              request.camera, request.mode == 0);
    } catch (const std::exception& error) {
        // A list that cannot be sorted gets no answer; the chunk keeps its order.
        DH_ASSERT(false, error.what());
        return;
    }
    {
        // Ground distance ignores the eye's height, y: a 32 by 32 grid at (0, 0) has its centre at
        // (16, 16), so an eye at x 16, z 46 gives 30.
        const glm::vec2 centre = request.relativePosition + glm::vec2(request.gridSize) * 0.5f;
        const glm::vec3 eye = request.camera.getEyePoint();
        const std::lock_guard lock(depthsMutex);
        depths[key] = glm::distance(centre, glm::vec2(eye.x, eye.z));
    }
    // The response gets a copy; the entry keeps its list for the next sort.
    auto response = std::make_unique<IndexGenerateResponse>(entry.indices, request.layerId, request.chunk);
    Util::Services::Manager::instance().send(std::make_unique<Util::Services::MessageWrapper>(
        Kind::IndexGenerateResponse, std::move(response), *this, entry.request->sender));
}

float Service::chunkDepth(std::int64_t layerId, const ChunkNode& chunk) const {
    const std::lock_guard lock(depthsMutex);
    const auto found = depths.find({layerId, chunk});
    return found == depths.end() ? -1.0f : found->second;
}

void Service::purgeIdle() {
    const Util::Time time = now();
    const std::lock_guard lock(depthsMutex);
    std::erase_if(requests, [&](const auto& item) {
        const RequestEntry& entry = item.second;
        // A queued job protects its entry, which generate will look up. The comparison is strict:
        // at exactly 1000 ms the entry stays.
        const bool idle = !entry.jobQueued && (time - entry.lastRequest).milliseconds > idleMilliseconds;
        // A forgotten chunk starts again from nothing, its depth with it.
        if (idle)
            depths.erase(item.first);
        return idle;
    });
}

} // namespace Display::Layers::DepthSorting
