#pragma once

#include "Util/Signal.h"

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>

namespace Util {
class Config;
}

namespace Simulation::Worlds {

// How many simulation steps the world takes in a frame. Mode 0 takes one.
// The fast modes (1: up to 8, 2: up to 128) learn, for every step count, how
// often frames that ran that many steps missed their time, drop the count as
// soon as its record is worse than the accepted dropped-frame chance and
// raise it slowly while the next count looks safe. The learned count outlives
// the world in the setting "maxUpdates".
class StepsCounter : public Util::Listener {
public:
    static constexpr std::int32_t learnedCounts = 128;
    static constexpr std::size_t historyLength = 180;
    static constexpr std::int32_t raiseCooldown = 16;

    explicit StepsCounter(Util::Config& config);
    StepsCounter();
    ~StepsCounter();
    StepsCounter(const StepsCounter&) = delete;
    StepsCounter& operator=(const StepsCounter&) = delete;

    void setMode(std::int32_t value);
    std::int32_t stepsThisFrame();
    // The previous frame's step count (positive) and whether that frame ran
    // over its time.
    void recordFrame(std::int32_t n, bool overBudget);
    void onTargetChanged(float value);

    std::int32_t getMode() const { return mode; }
    double rateOf(std::int32_t n);

private:
    std::int32_t adapt();
    void resetRates();
    // Counts that are not run slowly forget a bad record, but never drop
    // below just under the target, so a count once bad is tried again only
    // after a while.
    double floorRate() const { return double(0.99f * target); }

    Util::Config& config;
    // The setting may change on another thread than the frame's.
    std::mutex mutex;
    std::map<std::int32_t, double> rates;
    std::deque<std::int32_t> history;
    std::int32_t mode = 0;
    std::int32_t steps = 1;
    std::int32_t cooldown = 0;
    float target = 0.01f;
};

} // namespace Simulation::Worlds
