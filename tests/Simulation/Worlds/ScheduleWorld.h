#pragma once

#include "Simulation/Data/Layers/Flood.h"
#include "Simulation/Data/Layers/Ice.h"
#include "Simulation/Data/Layers/Lava.h"
#include "Simulation/Data/Layers/Rainfall.h"
#include "Simulation/Data/Layers/RockProperties.h"
#include "Simulation/Data/Layers/Water.h"
#include "Simulation/Data/Stores/Rainfall.h"
#include "Simulation/Data/Stores/Store.h"
#include "Simulation/Data/UpdateService.h"
#include "Simulation/Data/FetchService.h"
#include "Simulation/Objects/Manager.h"
#include "Simulation/Objects/Messages.h"
#include "Simulation/Worlds/World.h"
#include "Support/TempFolder.h"
#include "Util/Config.h"
#include "Util/ConfigSupport.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A world whose stores only note when they run: every name the frame step
// uses, each holding a tiny layer of its real class, over an update service
// whose job budget never runs out (the machine's load must not move a job to
// the next step).
namespace ScheduleWorldSupport {

using namespace Simulation::Data;

struct Run {
    std::string store;
    int level;
    std::int32_t step; // the world's step count when it ran
};

class FrozenClockService : public UpdateService {
protected:
    std::int64_t clockMicroseconds() const override { return 0; }
};

template <typename LayerClass>
class RecordingStore : public Stores::Store {
public:
    RecordingStore(Stores::Manager* manager, std::string name, std::vector<Run>& runs, const std::int32_t& step,
                   bool hasLayer = true)
        : Store(manager, 1, 1, {8, 8}, std::move(name), 1, -1, GL_RGBA32F), runs(runs), step(step),
          hasLayer(hasLayer) {}

    std::shared_ptr<Layers::Layer> createLayer(int resolution, glm::ivec2 position, glm::ivec2 size) override {
        if (!hasLayer || position != glm::ivec2(0, 0))
            return nullptr;
        return std::make_shared<LayerClass>(size, position, resolution);
    }
    void update(LayerLookup& result, Stores::StoreChunk& entry, bool run) override {
        if (!run)
            return;
        runs.push_back({getName(), entry.level, step});
        result.layer = entry.layer;
    }

private:
    std::vector<Run>& runs;
    const std::int32_t& step;
    bool hasLayer;
};

// The real rainfall store (its copy pass and current attribute), noting runs.
class RecordingRainfall : public Stores::Rainfall {
public:
    RecordingRainfall(Stores::Manager* manager, std::vector<Run>& runs, const std::int32_t& step)
        : Rainfall(manager, 1, 1, {8, 8}), runs(runs), step(step) {}
    void update(LayerLookup& result, Stores::StoreChunk& entry, bool run) override {
        if (run)
            runs.push_back({getName(), entry.level, step});
        Rainfall::update(result, entry, run);
    }

private:
    std::vector<Run>& runs;
    const std::int32_t& step;
};

// The world's objects service, noting the messages the world sends it.
class RecordingObjects : public Simulation::Objects::Manager {
public:
    struct Received {
        int kind = 0;
        double speed = 0.0; // kind 30 only
    };

    explicit RecordingObjects(std::int64_t fetchServiceId) : Manager(fetchServiceId, {8, 8}, {128, 128}, 1) {}

    std::vector<Received> received;

protected:
    void handleMessage(std::unique_ptr<Util::Services::MessageWrapper> message) override {
        Received entry{message->kind};
        if (auto* speed = dynamic_cast<Simulation::Objects::SetFastForwardSpeedRequest*>(message->message.get()))
            entry.speed = speed->speed;
        // Broadcasts reach it too; only what the world sends is noted.
        if (entry.kind == Util::Services::MessageKind::SetFastForwardSpeedRequest ||
            entry.kind == Util::Services::MessageKind::ClearTransientObjectsRequest)
            received.push_back(entry);
        Manager::handleMessage(std::move(message));
    }
};

class ScheduleWorld {
public:
    // Every store the world needs except those named in `leaveOut`; the one
    // named `withoutLayer` never makes a layer.
    explicit ScheduleWorld(const std::vector<std::string>& leaveOut = {}, const std::string& withoutLayer = "")
        : xdg("XDG_DATA_HOME", home.path().string()), settings(std::make_unique<Util::Config>()) {
        settings->setInt("maxUpdates", 20);
        world = std::make_unique<Simulation::Worlds::World>(*settings, std::make_unique<FrozenClockService>());
        Simulation::Worlds::Config::Root config;
        config.setup.resolution = 1;
        config.setup.dimensions = {8, 8};
        world->setConfig(config);
        auto recording = std::make_unique<RecordingObjects>(world->fetchService->getId());
        objects = recording.get();
        world->setObjects(std::move(recording));
        const auto wanted = [&](const std::string& name) {
            return std::find(leaveOut.begin(), leaveOut.end(), name) == leaveOut.end();
        };
        for (const std::string& name : Simulation::Worlds::World::requiredStores()) {
            if (!wanted(name))
                continue;
            const bool layer = name != withoutLayer;
            if (name == "water")
                add<Layers::Water>(name, layer);
            else if (name == "lava")
                add<Layers::Lava>(name, layer);
            else if (name == "rockProperties")
                add<Layers::RockProperties>(name, layer);
            else if (name == "ice")
                add<Layers::Ice>(name, layer);
            else if (name == "rainfall")
                world->addOptionalStore(std::make_unique<RecordingRainfall>(world->updateService.get(), runs,
                                                                            world->stepCount),
                                        false);
            else
                add<Layers::Flood>(name, layer);
        }
        if (wanted("debugOutput"))
            add<Layers::Flood>("debugOutput", true);
        // As the generator leaves them: every layer made and up to date, the
        // water's last.
        for (const std::string& name : Simulation::Worlds::World::requiredStores())
            if (wanted(name) && name != withoutLayer)
                world->updateService->getLayer(name, 1, {0, 0}, false);
        if (wanted("water"))
            world->updateService->getLayer("water", 1, {0, 0}, false);
        runs.clear();
    }

    template <typename LayerClass>
    void add(const std::string& name, bool layer = true) {
        world->addOptionalStore(
            std::make_unique<RecordingStore<LayerClass>>(world->updateService.get(), name, runs, world->stepCount, layer),
            false);
    }

    // The steps at which a store ran at a level (any level for 0).
    std::vector<std::int32_t> stepsOf(const std::string& store, int level = 0) const {
        std::vector<std::int32_t> steps;
        for (const Run& run : runs)
            if (run.store == store && (level == 0 || run.level == level))
                steps.push_back(run.step);
        return steps;
    }

    std::vector<RecordingObjects::Received> objectMessages() {
        objects->handleMessages();
        return objects->received;
    }

    TempFolder home;
    ConfigSupport::ScopedEnv xdg;
    std::unique_ptr<Util::Config> settings;
    std::vector<Run> runs;
    std::unique_ptr<Simulation::Worlds::World> world;
    RecordingObjects* objects = nullptr;
};

} // namespace ScheduleWorldSupport
