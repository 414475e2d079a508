#pragma once

#include "Simulation/Data/Operations/SetRainfall.h"
#include "Simulation/Data/TimeElapsed.h"
#include "Simulation/Worlds/Config/Root.h"
#include "Simulation/Worlds/StepBudget.h"
#include "Simulation/Worlds/StepsCounter.h"
#include "Simulation/Worlds/WorldEdit.h"
#include "Util/Clock.h"
#include "Util/ObjectRegistry.h"
#include "Util/Signal.h"
#include "Util/Time.h"

#include <glm/vec2.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Util {
class Config;
struct PerformanceSettings;
namespace Performance {
struct Frame;
} // namespace Performance
} // namespace Util

namespace Kit::gl {
class TextureBase;
}

namespace Simulation::Data {
class UpdateService;
class FetchService;
namespace Layers {
class Layer;
}
namespace Stores {
class Store;
}
} // namespace Simulation::Data

namespace Simulation::Objects {
class Manager;
}

namespace Simulation::Worlds {

// What the temperature panel sets.
struct TemperatureSettings {
    std::array<float, 4> sealevelMeanTemperatureCelsiusPoints{15.0f, 15.0f, 15.0f, 15.0f};
    float annualTemperatureVariationCelsius = 20.0f;
};

// The simulated world of one game: its configuration, the update service
// that holds every store, the fetch service for readers on other threads and
// the objects service. The play mode calls update once a frame; it decides how
// many steps (game hours) are due, marks the stores those steps need, lets the
// update service run them and advances game time and seasons. Main thread
// only: it owns the GL work of every store.
class World : public std::enable_shared_from_this<World>, public Util::Listener, public virtual Util::Object {
public:
    static constexpr std::int32_t lavaFlowSteps = 3600;
    static constexpr float frameBudgetMilliseconds = 8.0f;

    World();
    // The configuration whose performance-settings signal the world follows
    // and whose "maxUpdates" the steps counter learns into.
    explicit World(Util::Config& settings);
    // With an update service of the caller's (tests drive its clock).
    World(Util::Config& settings, std::unique_ptr<Data::UpdateService> service);
    ~World() override;

    void setConfig(const Config::Root& value);
    // Refuses, naming every missing one, to run without the stores the frame
    // step and the edits use; then starts the services' threads.
    void startThreads();
    void addOptionalStore(std::unique_ptr<Data::Stores::Store> store, bool optional);
    void clearOptionalStores();
    // Adds an optional store by its factory's name (the generator's table);
    // an unknown name is reported and changes nothing.
    void addStore(const std::string& name);
    // The objects service the generator made; a world made without one (the
    // stores' tests) runs without objects.
    void setObjects(std::unique_ptr<Objects::Manager> service);

    // The layer as it is (stale or absent); missing updates are queued.
    std::shared_ptr<Data::Layers::Layer> getLayer(const std::string& name, int resolution, glm::ivec2 offset);
    bool refreshStore(const std::string& name);
    std::shared_ptr<Kit::gl::TextureBase> findNamedLayer(const std::string& name);
    // The update service's stores by name (read by the developer windows).
    const std::map<std::string, std::unique_ptr<Data::Stores::Store>>& getStores() const;

    void startLavaFlow() { lavaSteps = lavaFlowSteps; }
    bool isLavaFlowing() const { return lavaSteps > 0; }
    void setPaused(bool value) { paused = value; }
    bool isPaused() const { return paused; }
    void setSpeedMode(std::int32_t mode);

    Data::TimeElapsed update();
    void updateWaterGlobals();
    void applyEdit(const WorldEdit& edit);
    void setRainfall(const Data::Operations::SetRainfall::Options& settings);
    void setTemperature(const TemperatureSettings& settings);
    void onPerformanceSettingsChanged(const Util::PerformanceSettings& settings);

    // The store names the frame step and the edits use.
    static const std::vector<std::string>& requiredStores();
    // Those of the required names that no store is registered under.
    std::vector<std::string> missingStores() const;

    // An edit, rainfall or temperature setting reached the world: what a save
    // holds changed. The world's own running (erosion, seasons) says nothing.
    Util::Signal<bool> changed;

    glm::ivec2 size{0, 0};
    std::int32_t secondaryResolution = 0;
    std::int32_t resolution = 0;
    std::string id;
    Config::Root config;
    std::unique_ptr<Data::UpdateService> updateService;
    std::unique_ptr<Data::FetchService> fetchService;
    std::unique_ptr<Objects::Manager> objects;
    bool paused = false;
    // The terrain was edited since the last update: the display's lighting
    // is then recomputed whatever its own schedule.
    bool edited = false;
    bool singleStep = false;
    Util::Time sinceLastStep;
    std::int32_t lavaSteps = 0;
    std::int32_t stepCount = 0;
    std::int32_t rockDepthRuns = 0;
    Util::Clock clock;
    std::vector<std::string> optionalStores;
    StepsCounter stepsCounter;
    // Holds the counter's steps to what the frame can afford.
    StepBudget stepBudget;
    std::int32_t stepsLastFrame = 0;
    float treeDensity = 1.0f;

private:
    void requireStores() const;
    // Hands the budget the record of the frame of the previous update, when
    // the newest record (if any) is that one.
    void measurePreviousFrame(const Util::Performance::Frame* newest);
    void takeStep(bool last, Util::Time& frame);
    void afterSteps();
    void request(const std::string& name, int level);
    void invalidate(const std::string& name);
    void process();

    // The counters wrap here, a multiple of every period they are taken
    // modulo (24, 60, the rock-depth tiles), long before they could overflow.
    static constexpr std::int32_t counterWrap = 1'200'000'000;

    bool storesChecked = false;
    // When the last two updates began, in milliseconds of the program clock
    // (below zero: not yet).
    double lastUpdateAt = -1.0;
    double updateBeforeLastAt = -1.0;
};

} // namespace Simulation::Worlds
