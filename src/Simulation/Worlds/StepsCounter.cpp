#include "Simulation/Worlds/StepsCounter.h"

#include "Util/Config.h"

#include <algorithm>
#include <cmath>

namespace Simulation::Worlds {

namespace {

const char* const maxUpdatesKey = "maxUpdates";

// The largest count any mode runs; a hand-edited setting beyond it must not
// walk the count off the end of the integers.
constexpr std::int32_t largestCount = 128;

std::int32_t countLimit(std::int32_t mode) { return mode == 1 ? 8 : largestCount; }

// The chance is a probability; a hand-edited setting outside one (or not a
// number) would make the allowed number of misses meaningless.
float acceptedChance(float value) {
    if (std::isnan(value))
        return 0.01f;
    return std::clamp(value, 0.0f, 1.0f);
}

} // namespace

StepsCounter::StepsCounter() : StepsCounter(Util::Config::instance()) {}

StepsCounter::StepsCounter(Util::Config& config)
    : config(config), steps(std::clamp(config.getInt(maxUpdatesKey, 1), 0, largestCount)),
      target(acceptedChance(config.frameDropTargetChance())) {
    resetRates();
    // Last: from here a change made on another thread may reach the counter.
    config.frameDropTargetChanceChanged.connect(*this, [this](float value) { onTargetChanged(value); });
}

StepsCounter::~StepsCounter() {
    // The target may change on any thread; once disconnected, no change is
    // being handled here while the members go.
    disconnectAll();
    // The next world starts from what this one learned.
    config.setInt(maxUpdatesKey, steps);
}

void StepsCounter::resetRates() {
    for (std::int32_t i = 0; i < learnedCounts; ++i)
        rates[i] = floorRate();
}

void StepsCounter::onTargetChanged(float value) {
    std::lock_guard lock(mutex);
    target = acceptedChance(value);
    resetRates();
}

void StepsCounter::setMode(std::int32_t value) {
    std::lock_guard lock(mutex);
    mode = value;
}

std::int32_t StepsCounter::stepsThisFrame() {
    std::lock_guard lock(mutex);
    if (mode != 1 && mode != 2)
        return 1;
    return adapt();
}

double StepsCounter::rateOf(std::int32_t n) {
    std::lock_guard lock(mutex);
    return rates[n];
}

void StepsCounter::recordFrame(std::int32_t n, bool overBudget) {
    std::lock_guard lock(mutex);
    rates[n] = rates[n] * 0.995 + (overBudget ? 0.005 : 0.0);
    const double floor = floorRate();
    for (std::int32_t i = 0; i < learnedCounts; ++i) {
        if (i == n || rates[i] <= floor)
            continue;
        const double forgotten = rates[i] * 0.999;
        rates[i] = forgotten > 1.0 ? 1.0 : std::max(floor, forgotten);
    }
    history.push_back(overBudget ? 1 : 0);
    if (history.size() > historyLength)
        history.pop_front();
}

std::int32_t StepsCounter::adapt() {
    if (rates[steps] > target)
        steps -= 1;
    const auto allowed = std::int32_t(std::ceil(target * float(historyLength)));
    if (target > rates[steps] && rates[steps + 1] < target) {
        const std::int32_t waited = cooldown;
        // Any wait below zero means the same; stopping there keeps a long
        // blocked run from wrapping round.
        cooldown = std::max(cooldown - 1, -1);
        const auto missed = std::count(history.begin(), history.end(), 1);
        if (waited <= 0 && missed < allowed) {
            steps += 1;
            cooldown = raiseCooldown;
        }
    }
    steps = std::clamp(steps, 1, countLimit(mode));
    return steps;
}

} // namespace Simulation::Worlds
