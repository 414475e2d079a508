#include "Simulation/Data/UpdateService.h"

#include "Simulation/Data/FetchJob.h"
#include "Simulation/Data/LayerMessages.h"
#include "Simulation/Data/Stores/MeasureAdder.h"
#include "Simulation/Data/UpdateJob.h"
#include "Util/Assert.h"
#include "Util/Exception.h"
#include "Util/Performance/GpuScope.h"
#include "Util/Performance/Timer.h"
#include "Util/Performance/TimestampRing.h"
#include "Util/Scale.h"
#include "Util/Services/Manager.h"
#include "Util/Services/MessageKind.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace Simulation::Data {

namespace Kind = Util::Services::MessageKind;
using Util::Services::MessageWrapper;

namespace {

// A synchronous drain gives up after this many passes in a row in which no
// job finished: what is left waits on something no pass can bring (a layer a
// store refuses, a read pinned by another thread), and the frame loop will
// retry it. Two passes already let a read-back started in one finish.
constexpr int idlePassesBeforeGivingUp = 3;

} // namespace

UpdateService::UpdateService() : Service("update") {}

UpdateService::~UpdateService() {
    // Jobs refer to this service and its stores; they go before either.
    jobs.clear();
    pendingFetches.clear();
    pendingUpdates.clear();
    namedLayers.clear();
    stores.clear();
}

void UpdateService::addStore(std::unique_ptr<Stores::Store> store) {
    const std::string name = store->getName();
    stores[name] = std::move(store);
}

Stores::Store& UpdateService::getStore(const std::string& name) {
    auto found = stores.find(name);
    // Named, so that a world missing one of its stores says which.
    if (found == stores.end())
        Util::require(false, ("Could not find store \"" + name + "\"").c_str(), __FILE__, __LINE__);
    return *found->second;
}

Stores::Store* UpdateService::findStore(const std::string& name) {
    auto found = stores.find(name);
    return found == stores.end() ? nullptr : found->second.get();
}

void UpdateService::addNamedLayer(const std::string& name, std::shared_ptr<Kit::gl::TextureBase> texture) {
    namedLayers.emplace(name, std::move(texture));
}

std::shared_ptr<Kit::gl::TextureBase> UpdateService::findNamedLayer(const std::string& name) {
    auto found = namedLayers.find(name);
    return found == namedLayers.end() ? nullptr : found->second;
}

UpdateService::Resolved UpdateService::resolve(const std::string& name, int resolution, glm::ivec2 offset) {
    Stores::Store& store = getStore(name);
    if (resolution == 0) {
        Util::require(!store.getResolutions().empty(), "Resolution not supported", __FILE__, __LINE__);
        resolution = *store.getResolutions().rbegin();
    }
    return {store, resolution, Util::Scale::divide(offset, resolution)};
}

glm::ivec2 UpdateService::getSize(const std::string& name, int resolution) {
    const Resolved resolved = resolve(name, resolution, {0, 0});
    return Util::Scale::multiply(resolved.store.getSize(), resolved.resolution);
}

bool UpdateService::invalidateStore(const std::string& name, int level) {
    Stores::Store& store = getStore(name);
    const int previous = store.maxLevel();
    store.setLevel(level);
    return previous != level;
}

bool UpdateService::updateAsync(const std::string& name, int resolution, glm::ivec2 offset, int level) {
    const bool changed = invalidateStore(name, level);
    addJob(std::make_unique<UpdateJob>(*this, LayerKey{name, resolution, offset}, "updateAsync"));
    return changed;
}

LayerLookup UpdateService::findLayer(const std::string& name, int resolution, glm::ivec2 offset) {
    const Resolved resolved = resolve(name, resolution, offset);
    return resolved.store.getLayer(resolved.resolution, resolved.offset);
}

LayerLookup UpdateService::getLayer(const std::string& name, int resolution, glm::ivec2 offset, bool allowStale) {
    const Resolved resolved = resolve(name, resolution, offset);
    if (allowStale && resolved.store.isReadStale())
        return resolved.store.getLayer(resolved.resolution, resolved.offset);
    LayerLookup lookup = resolved.store.update(resolved.resolution, resolved.offset);
    recordGpuTime(Util::Performance::internLabel(name), Util::Performance::Tag::updateTask);
    return lookup;
}

std::shared_ptr<Layers::Layer> UpdateService::findOrUpdateSync(const std::string& name, int resolution,
                                                               glm::ivec2 offset) {
    const Resolved resolved = resolve(name, resolution, offset);
    const LayerLookup lookup = resolved.store.getLayer(resolved.resolution, resolved.offset);
    for (const LayerKey& key : lookup.pending)
        addJob(std::make_unique<UpdateJob>(*this, key, "findOrUpdateSync"));

    // Jobs running further up the stack (a store's update that called this)
    // finish when control returns to them; they count as done here.
    int idlePasses = 0;
    while (jobs.size() > runningJobs && idlePasses < idlePassesBeforeGivingUp) {
        idlePasses = runOneReadyJob() ? 0 : idlePasses + 1;
        waitForGpu();
    }

    if (lookup.layer)
        return lookup.layer;
    const LayerLookup again = findLayer(name, resolution, offset);
    Util::require(again.layer != nullptr, "Ran jobs but layer still not here", __FILE__, __LINE__);
    return again.layer;
}

LayerLookup UpdateService::findOrUpdateAsync(const std::string& name, int resolution, glm::ivec2 offset) {
    const Resolved resolved = resolve(name, resolution, offset);
    LayerLookup lookup = resolved.store.getLayer(resolved.resolution, resolved.offset);
    for (const LayerKey& key : lookup.pending) {
        Stores::Store* store = findStore(key.name);
        DH_ASSERT(store != nullptr, "Store not present");
        if (!store || store->isReadStale() || pendingUpdates.count(key) != 0)
            continue;
        addJob(std::make_unique<UpdateJob>(*this, key, "findOrUpdateAsync"));
    }
    lookup.pending.clear();
    return lookup;
}

Util::Services::Job::Prerequisites UpdateService::getUpdatePrerequisites(const std::string& name, int resolution,
                                                                         glm::ivec2 offset) {
    const Resolved resolved = resolve(name, resolution, offset);
    const LayerLookup inputs = resolved.store.dependencies(resolved.resolution, resolved.offset);
    Util::Services::Job::Prerequisites prerequisites;
    for (const LayerKey& input : inputs.pending) {
        Stores::Store* store = findStore(input.name);
        DH_ASSERT(store != nullptr, "Store not present");
        if (!store || store->isReadStale())
            continue;
        // The frame the input was last asked for in.
        auto asked = std::make_shared<std::uint64_t>(frames);
        prerequisites.push_back(std::make_unique<Util::Services::FunctionPrerequisite>(
            [this, input, asked] {
                const LayerLookup lookup = findLayer(input.name, input.resolution, input.offset);
                if (lookup.layer && lookup.pending.empty())
                    return true;
                // Made, then out of date again before this update ran (a
                // world step between them): nothing else need ask for it
                // again (a paused world takes no more steps), and the update
                // would wait on it for ever. Asked once a frame at most: an
                // input whose own update cannot bring it up to date yet ends
                // its job at once.
                if (lookup.layer && *asked != frames) {
                    *asked = frames;
                    askForUpdate(input, "input out of date again");
                }
                return false;
            },
            [this, input](Util::Services::Service&) {
                askForUpdate(input, "getUpdatePrerequisites");
                return Util::Services::MessageList{};
            }));
    }
    return prerequisites;
}

// One pending job per input is enough, and stops two stores that read each
// other from queuing jobs without end.
void UpdateService::askForUpdate(const LayerKey& key, const char* reason) {
    if (pendingUpdates.count(key) == 0)
        addJob(std::make_unique<UpdateJob>(*this, key, reason));
}

bool UpdateService::updatePending(const std::string& name) const {
    return std::any_of(pendingUpdates.begin(), pendingUpdates.end(),
                       [&](const LayerKey& key) { return key.name == name; });
}

void UpdateService::worldStepped() {
    Util::Services::Manager::instance().broadcast(
        Kind::WorldStepped, [] { return std::make_unique<Util::Services::Message>(); }, *this);
}

void UpdateService::runJobs(float budgetMilliseconds) {
    ++frames;
    Util::Performance::Timer timer("update service runJobs");
    recordGpuTime("runJobs start", Util::Performance::Tag::marker);
    Service::runJobs(budgetMilliseconds);
    recordGpuTime("runJobs finish", Util::Performance::Tag::marker);
}

void UpdateService::process(float budgetMilliseconds) {
    Service::process(budgetMilliseconds);
    recordGpuTime("update service one run", Util::Performance::Tag::worldStep);
}

UpdateService::RunningJob::RunningJob(UpdateService& service, bool& running) : service(service), running(running) {
    running = true;
    ++service.runningJobs;
}

UpdateService::RunningJob::~RunningJob() {
    running = false;
    --service.runningJobs;
}

void UpdateService::waitForGpu() { glFinish(); }

void UpdateService::recordGpuTime(std::string_view label, std::int64_t tag) {
    Util::Performance::TimestampRing::instance().record(label, tag);
}

void UpdateService::jobFinished(std::unique_ptr<Util::Services::Job> job) {
    if (auto* fetch = dynamic_cast<FetchJob*>(job.get()))
        pendingFetches.erase(fetch->fetchKey());
    else if (auto* update = dynamic_cast<UpdateJob*>(job.get()))
        pendingUpdates.erase(update->getKey());
}

void UpdateService::handleMessage(std::unique_ptr<MessageWrapper> message) {
    switch (message->kind) {
    case Kind::FetchRequest: handleFetchRequest(*message); break;
    case Kind::AddMeasureRequest: handleMeasureRequest(*message); break;
    default: break;
    }
}

void UpdateService::handleFetchRequest(const MessageWrapper& message) {
    const auto* request = dynamic_cast<const FetchRequest*>(message.message.get());
    if (!request) {
        DH_ASSERT(false, "Fetch request without a request");
        return;
    }
    const FetchKey key{message.sender, request->key, request->row, request->requesterValue};
    if (pendingFetches.count(key) != 0)
        return;
    // A request naming no store or an unsupported resolution comes from
    // another thread; it is answered with the reason rather than thrown out of
    // the world's frame step.
    try {
        getSize(request->key.name, request->key.resolution);
        findLayer(request->key.name, request->key.resolution, request->key.offset);
        addJob(std::make_unique<FetchJob>(*this, request->key, message.sender, request->row, request->requesterValue));
    } catch (const Exception& error) {
        Util::Services::Manager::instance().send(makeFetchError(*this, message.sender, request->key, request->row,
                                                                request->requesterValue, error.what()));
        return;
    }
    pendingFetches.insert(key);
}

void UpdateService::handleMeasureRequest(const MessageWrapper& message) {
    const auto* request = dynamic_cast<const AddMeasureRequest*>(message.message.get());
    if (!request) {
        DH_ASSERT(false, "Measures request without a definition");
        return;
    }
    std::pair<glm::ivec2, bool> added{{0, 0}, false};
    if (auto* measures = dynamic_cast<Stores::MeasureAdder*>(findStore("measures")))
        added = measures->addMeasure(request->definition);
    const glm::ivec2 position = added.second ? added.first : glm::ivec2(0, 0);
    Util::Services::Manager::instance().send(
        makeAddMeasureResponse(*this, message.sender, added.second ? 0 : 1, position, request->requesterValue));
}

} // namespace Simulation::Data
