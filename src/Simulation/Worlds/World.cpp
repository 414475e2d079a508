/*
 * Drives the simulated world frame by frame: update settles how many one-hour steps a frame takes,
 * takeStep requests or invalidates stores by name and lets the update service work on them, and
 * afterSteps does the work needed once for all the frame's steps. The step count comes from the
 * counter, limited by the budget, and both learn from the previous frame's record. Edits and
 * settings arrive between updates; they write layers or the configuration directly, then request
 * or invalidate what depends on them. setConfig has to come before addStore, which falls back on
 * the world's size and resolution.
 */
#include "Simulation/Worlds/World.h"

#include "Simulation/Data/FetchService.h"
#include "Simulation/Data/Layers/Layer.h"
#include "Simulation/Data/Operations/CalculateRockDepths.h"
#include "Simulation/Data/Operations/CopyRainfall.h"
#include "Simulation/Data/Operations/Edit.h"
#include "Simulation/Data/Operations/EditRainfall.h"
#include "Simulation/Data/Operations/PlantPlacement.h"
#include "Simulation/Data/SimulationParameters.h"
#include "Simulation/Data/Stores/Rainfall.h"
#include "Simulation/Data/Stores/Water.h"
#include "Simulation/Data/UpdateService.h"
#include "Simulation/Objects/Manager.h"
#include "Simulation/Objects/Messages.h"
#include "Simulation/Worlds/Generators/Generator.h"
#include "Util/Assert.h"
#include "Util/Config.h"
#include "Util/Exception.h"
#include "Util/Performance/ProgramClock.h"
#include "Util/Performance/Repository.h"
#include "Util/Performance/TimestampRing.h"
#include "Util/Random.h"
#include "Util/Scale.h"
#include "Util/Services/Manager.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

namespace Simulation::Worlds {

namespace {

constexpr int daysPerYear = 360;
constexpr int daysPerEighth = 45;

// The eighth of the game year (0 to 7) a game time falls in.
int eighthOf(const Util::Time& gameTime) {
    const auto day = static_cast<long long>(std::floor(gameTime.days));
    // The remainder of a negative day is negative in C++, so a year is added and the remainder
    // taken again: day -1 gives 359, in the last eighth, and day 725 gives 5.
    const long long dayOfYear = ((day % daysPerYear) + daysPerYear) % daysPerYear;
    // Day 44 gives 0, day 45 gives 1 and day 359 gives 7, so the result can index the eight
    // seasonal mappings.
    return std::clamp(int(dayOfYear / daysPerEighth), 0, 7);
}

// Wraps to 1, not 0: the wrap value has remainder 0 for every period in use, so the count after it
// must have remainder 1 or a period would be one step too long.
std::int32_t nextCount(std::int32_t value, std::int32_t wrap) { return value >= wrap ? value - wrap + 1 : value + 1; }

} // namespace

World::World() : World(Util::Config::instance()) {}

World::World(Util::Config& settings) : World(settings, std::make_unique<Data::UpdateService>()) {}

World::World(Util::Config& settings, std::unique_ptr<Data::UpdateService> service)
    : id(Util::randomLetters(8)), updateService(std::move(service)), sinceLastStep(0.0, 0.0, true),
      stepsCounter(settings) {
    // Needs the update service's id, so it is made after that service.
    fetchService = std::make_unique<Data::FetchService>(updateService->getId());
    settings.performanceSettingsChanged.connect(
        *this, [this](const Util::PerformanceSettings& value) { onPerformanceSettingsChanged(value); });
    treeDensity = settings.performanceSettings.globalTreeDensity;
    // The density is reached through a static call, not through this world, so a new world has to
    // put its own value there.
    Data::Operations::PlantPlacement::treeDensity() = treeDensity;
}

// Defined here because the header only forward-declares the services, and unique_ptr needs their
// full types to delete them.
World::~World() = default;

void World::setConfig(const Config::Root& value) {
    config = value;
    size = Util::Scale::divide(config.setup.dimensions, config.setup.resolution);
    secondaryResolution = config.setup.secondaryResolution;
    resolution = config.setup.resolution;
}

const std::vector<std::string>& World::requiredStores() {
    static const std::vector<std::string> names{
        "water",  "lava",      "rockProperties", "temperature", "ice",          "biome",      "plants",  "trees",
        "shrubs", "landHeight", "rainfall",      "animals",     "biodiversity", "waterOffset", "measures"};
    return names;
}

std::vector<std::string> World::missingStores() const {
    std::vector<std::string> missing;
    for (const std::string& name : requiredStores())
        if (!updateService->findStore(name))
            missing.push_back(name);
    // Optional stores count as required once their names are listed, since takeStep requests each
    // of them.
    for (const std::string& name : optionalStores)
        if (!updateService->findStore(name))
            missing.push_back(name);
    return missing;
}

void World::requireStores() const {
    const std::vector<std::string> missing = missingStores();
    if (missing.empty())
        return;
    std::string list;
    for (const std::string& name : missing)
        list += (list.empty() ? "" : ", ") + name;
    throw ::Exception("The world lacks the stores " + list);
}

void World::startThreads() {
    // Checked before any thread starts, so a world that is refused leaves none running.
    requireStores();
    storesChecked = true;
    fetchService->startThread();
    if (objects)
        objects->startThread();
}

void World::addOptionalStore(std::unique_ptr<Data::Stores::Store> store, bool optional) {
    // The name is copied first because the store is moved away below.
    const std::string name = store->getName();
    // A name is listed once even if its store is added again; a duplicate would be requested twice
    // a frame.
    if (optional && std::find(optionalStores.begin(), optionalStores.end(), name) == optionalStores.end())
        optionalStores.push_back(name);
    updateService->addStore(std::move(store));
}

void World::addStore(const std::string& name) {
    const auto& factories = Generators::Generator::storeFactories;
    const auto found = factories.find(name);
    if (found == factories.end()) {
        DH_ASSERT(false, "Store factory not found");
        return;
    }
    const Generators::StoreFactory& factory = found->second;
    // A factory that leaves a resolution or the size open gets the world's own.
    addOptionalStore(factory.create(*this, factory.lowestResolution.value_or(resolution),
                                    factory.highestResolution.value_or(resolution), factory.size.value_or(size)),
                     true);
}

// Forgets only the names: the stores stay in the update service but are no longer requested with
// the steps.
void World::clearOptionalStores() { optionalStores.clear(); }

void World::setObjects(std::unique_ptr<Objects::Manager> service) { objects = std::move(service); }

std::shared_ptr<Data::Layers::Layer> World::getLayer(const std::string& name, int resolution, glm::ivec2 offset) {
    return updateService->findOrUpdateAsync(name, resolution, offset).layer;
}

bool World::refreshStore(const std::string& name) { return updateService->invalidateStore(name, 1); }

const std::map<std::string, std::unique_ptr<Data::Stores::Store>>& World::getStores() const {
    return updateService->getStores();
}

std::shared_ptr<Kit::gl::TextureBase> World::findNamedLayer(const std::string& name) {
    return updateService->findNamedLayer(name);
}

void World::setSpeedMode(std::int32_t mode) { stepsCounter.setMode(mode); }

void World::request(const std::string& name, int level) { updateService->updateAsync(name, 0, {0, 0}, level); }

void World::invalidate(const std::string& name) { updateService->invalidateStore(name, 1); }

void World::process() { updateService->process(frameBudgetMilliseconds); }

Data::TimeElapsed World::update() {
    // Checked before anything of the frame is done, so a missing store never
    // stops a frame half way.
    if (!storesChecked) {
        requireStores();
        storesChecked = true;
    }
    // Cleared at the start, so an edit made between two updates stays visible until the next one
    // begins.
    edited = false;
    Util::Time& gameTime = config.time.gameTime;
    const Util::Time elapsed = clock.elapsed();
    // gameTime keeps the clock reading of the previous update in its milliseconds, so a reading of
    // 5016 after 5000 makes a frame of 16 ms.
    Util::Time frame = elapsed - gameTime;
    sinceLastStep += frame;
    // takeStep adds an hour for each step, so the returned frame carries only the days stepped in
    // it.
    frame.days = 0.0;
    gameTime.milliseconds = elapsed.milliseconds;

    Data::Stores::Store& water = updateService->getStore("water");
    const auto frames = Util::Performance::Repository::instance().recentFrames(1);
    const Util::Performance::Frame* newest = frames.empty() ? nullptr : &frames.back().get();
    // A frame without steps says nothing about any step count, and the counter requires a positive
    // one.
    if (stepsLastFrame > 0 && newest)
        stepsCounter.recordFrame(stepsLastFrame, newest->dropped != 0);
    // Must come before stepsLastFrame is overwritten and before the budget is asked, so that this
    // frame uses the newest estimates.
    measurePreviousFrame(newest);
    std::int32_t n = 0;
    // takeStep clears the water's updated mark, so no further frame steps until the water is
    // updated again. While paused, singleStep is kept and takes effect on resuming.
    if (!paused && water.isUpdated()) {
        // The step after an edit shows the edit at once, whatever the budget.
        if (singleStep) {
            n = 1;
            // The credit may go below zero: with 4 ms of credit and a step of 10 ms it falls to
            // -6, and later frames pay that back before they step.
            stepBudget.charge(n);
        } else {
            // May give 0 although the counter asks for at least 1. With no credit, a budget of 20
            // ms and steps of 6 ms, a request for 8 gives 3 and carries 2 ms over.
            n = stepBudget.allow(stepsCounter.stepsThisFrame());
        }
        singleStep = false;
        Util::Performance::Repository::instance().addMisc("Count Updates", double(n));
    }
    // Without steps nothing else here runs the update service, and work queued by edits or still
    // pending for the water would wait.
    if (n == 0)
        process();
    invalidate("measures");
    stepsLastFrame = n;
    const double speed = paused ? 0.0 : stepsCounter.getMode() == 0 ? 2.0 : 4.0;
    if (objects)
        objects->post(Objects::SetFastForwardSpeedRequest::create(*objects, objects->getId(), speed));

    // Only the final step is told it is the last, so the optional stores are requested once a
    // frame, not once a step.
    for (std::int32_t i = 0; i < n; ++i)
        takeStep(i == n - 1, frame);
    if (n > 0)
        afterSteps();
    return {!paused, paused, false, stepsCounter.getMode() != 0, frame, gameTime};
}

void World::measurePreviousFrame(const Util::Performance::Frame* newest) {
    const double now = double(Util::Performance::elapsedMicroseconds()) / 1000.0;
    const double previous = lastUpdateAt;
    const double beforeThat = updateBeforeLastAt;
    // Shifted before any return, so both times are known from the third update on. With updates at
    // 100 and 116 ms, a record starting at 114 is accepted at the next update and one starting at
    // 98 is not.
    updateBeforeLastAt = lastUpdateAt;
    lastUpdateAt = now;
    if (beforeThat < 0.0)
        return;
    // The newest record is that of the previous update's frame only when
    // that frame began between the two updates before this one; anything
    // else is a record of some other frame (an older one, or none was made:
    // a world stepped outside the runner) and says nothing of these steps.
    if (!newest || newest->startTime <= beforeThat || newest->startTime > previous)
        return;
    // CPU and GPU work overlap, so the longer of the two stands for the frame. A frame without
    // steps still teaches the budget what the rest costs.
    stepBudget.recordFrame({std::max(newest->frameCpu, newest->frameGpu), newest->worldGpu, stepsLastFrame});
}

void World::takeStep(bool last, Util::Time& frame) {
    Util::Time& gameTime = config.time.gameTime;
    // Taken before the hour is added, to be compared with the eighth after it.
    const int e0 = eighthOf(gameTime);
    const Util::Time hour = Util::Time::fromHours(1.0);
    gameTime.days += hour.days;
    frame.days += hour.days;
    sinceLastStep = Util::Time(sinceLastStep.days, 0.0, sinceLastStep.gameTime);
    // Counted before the period checks: starting from zero, animals are due at step 1,
    // biodiversity at step 2 and the biome at step 24.
    stepCount = nextCount(stepCount, counterWrap);

    // The lava runs out at zero rather than counting on below it.
    if (lavaSteps > 0) {
        // A flow of 3600 steps lasts 150 game days.
        --lavaSteps;
        request("lava", 1);
    }
    request("water", 2);
    for (const char* name : {"rockProperties", "temperature", "ice"})
        request(name, 1);
    if (stepCount % 24 == 0)
        request("biome", 1);
    Data::Stores::Store& water = updateService->getStore("water");
    // Cleared before process runs below, so an update finishing there can set the mark again.
    water.clearUpdated();
    // Only marked stale here; afterSteps requests landHeight once for all the frame's steps.
    for (const char* name : {"plants", "trees", "shrubs", "landHeight"})
        invalidate(name);
    if (last)
        for (const std::string& name : optionalStores)
            request(name, 1);

    const int e1 = eighthOf(gameTime);
    if (e1 != e0) {
        // Set before the rainfall is requested below, so that its update uses the new season's
        // attribute.
        if (auto* rainfall = dynamic_cast<Data::Stores::Rainfall*>(&updateService->getStore("rainfall")))
            rainfall->currentAttribute = config.rainfall.attributeMappings[std::size_t(e1)];
        // Draws a new rain strength between 0.8 and 1.25 for each eighth; a draw of 0.5 gives
        // 1.025.
        const float scale = 0.8f + 0.45f * Util::randomUnitFloat();
        if (auto* waterStore = dynamic_cast<Data::Stores::Water*>(&water))
            waterStore->rainScale = scale;
        request("rainfall", 1);
        request("temperature", 2);
    }
    // Multiples of 24 never leave remainder 1 or 2 by 60, so biome, animals and biodiversity never
    // fall on the same step.
    if (stepCount % 60 == 1)
        request("animals", 1);
    if (stepCount % 60 == 2)
        request("biodiversity", 1);
    config.advanceTime(hour);
    updateWaterGlobals();
    process();
    Util::Performance::TimestampRing::instance().record("update service one run", 7);
    // Hands the step's commands to the GPU now, so it can start on them while the CPU prepares the
    // next step.
    glFlush();
    updateService->worldStepped();
}

void World::afterSteps() {
    request("waterOffset", 1);
    updateService->updateAsync("landHeight", resolution, {0, 0}, 1);
    // Runs before the rock depths are calculated, so the requests above get their turn first.
    process();
    // Counts its own runs instead of using stepCount, which moves by several in a fast frame and
    // could keep passing over the same tiles.
    Data::Operations::CalculateRockDepths::calculate(*updateService, resolution, false, rockDepthRuns);
    rockDepthRuns = nextCount(rockDepthRuns, counterWrap);
    auto& stamps = Util::Performance::TimestampRing::instance();
    stamps.record("rockDepths", Util::Performance::Tag::updateTask);
    // The tile of rock depths is work the steps bring with them: the step
    // budget sees the steps' time up to here. Left out, it counted as the
    // rest of the frame, and the steps took a quarter of it on top.
    stamps.record("steps finished", Util::Performance::Tag::worldStep);
}

void World::updateWaterGlobals() {
    updateService->getStore("water");
    // A setting of 100 years per cycle gives speed 1, and 50 gives 0.5.
    Data::simulationParameters().simulationSpeed = float(config.time.yearsPerCycle) / 100.0f;
}

namespace {

// Edits need their layers; the generator makes them before any edit, so one
// missing is a fault: reported by name, and the edit is dropped.
bool present(const std::shared_ptr<Data::Layers::Layer>& layer, const char* name) {
    const std::string text = std::string("edit dropped: no layer ") + name;
    DH_ASSERT(layer != nullptr, text);
    return layer != nullptr;
}

} // namespace

void World::applyEdit(const WorldEdit& edit) {
    const auto lava = getLayer("lava", 0, {0, 0});
    const auto water = getLayer("water", 0, {0, 0});
    const auto rockProperties = getLayer("rockProperties", 0, {0, 0});
    const auto rainfall = getLayer("rainfall", 0, {0, 0});
    const auto ice = getLayer("ice", 0, {0, 0});
    // Handled first because it needs only the rainfall layer. It neither marks the terrain as
    // edited nor forces a step.
    if (edit.is(EditObject::Rainfall)) {
        if (!present(rainfall, "rainfall"))
            return;
        Data::Operations::EditRainfall pass(edit, *rainfall, config.rainfall);
        pass.dispatch();
        invalidate("rainfall");
        changed.emit(true);
        return;
    }
    if (!present(water, "water") || !present(lava, "lava") || !present(rockProperties, "rockProperties") ||
        !present(ice, "ice"))
        return;
    {
        Data::Operations::Edit pass(edit, *water, *lava, *rockProperties, *ice);
        pass.dispatch();
    }
    edited = true;
    // Restarts the full count even if an earlier flow is still running.
    if (edit.is(EditObject::Lava))
        startLavaFlow();
    Data::Operations::CalculateRockDepths::calculate(*updateService, resolution, true, stepCount);
    for (const char* name : {"trees", "shrubs", "plants", "landHeight"})
        invalidate(name);
    updateService->getLayer("rockProperties", 0, {0, 0}, false);
    updateService->getLayer("landHeight", resolution, {0, 0}, false);
    request("ice", 2);
    request("lava", 2);
    updateService->worldStepped();
    // Makes the next update that can step take exactly one, whatever the counter and budget say.
    singleStep = true;
    if (objects)
        Util::Services::Manager::instance().send(
            Objects::ClearTransientObjectsRequest::create(*updateService, objects->getId()));
    changed.emit(true);
}

void World::setRainfall(const Data::Operations::SetRainfall::Options& settings) {
    const auto rainfall = getLayer("rainfall", 0, {0, 0});
    const auto water = getLayer("water", 0, {0, 0});
    // Both layers are checked before either pass runs, so the rainfall is never set without being
    // copied to the water.
    if (!present(rainfall, "rainfall") || !present(water, "water"))
        return;
    {
        Data::Operations::SetRainfall set(settings, *rainfall, config.rainfall);
        set.dispatch();
        // Dispatched after the set pass because it copies that pass's result.
        Data::Operations::CopyRainfall copy(*rainfall, *water, 0);
        copy.dispatch();
    }
    // Stored only once the passes have run, so a dropped setting leaves the configuration as it
    // was. takeStep picks from these mappings when the next eighth begins.
    config.rainfall.attributeMappings = settings.attributeMappings;
    config.rainfall.rainfallAdvancedMode = settings.rainfallAdvancedMode;
    changed.emit(true);
}

void World::setTemperature(const TemperatureSettings& settings) {
    config.sealevelMeanTemperatureCelsiusPoints = settings.sealevelMeanTemperatureCelsiusPoints;
    config.annualTemperatureVariationCelsius = settings.annualTemperatureVariationCelsius;
    // The configuration is changed first, so the update requested here works from the new values.
    request("temperature", 2);
    changed.emit(true);
}

void World::onPerformanceSettingsChanged(const Util::PerformanceSettings& settings) {
    // The signal carries all performance settings; a change to another one must not make the trees
    // and shrubs stale.
    if (settings.globalTreeDensity == treeDensity)
        return;
    treeDensity = settings.globalTreeDensity;
    // Set before the stores are invalidated, so their next update places plants at the new
    // density.
    Data::Operations::PlantPlacement::treeDensity() = treeDensity;
    invalidate("trees");
    invalidate("shrubs");
}

} // namespace Simulation::Worlds
