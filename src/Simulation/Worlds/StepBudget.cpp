#include "Simulation/Worlds/StepBudget.h"

#include <algorithm>
#include <cmath>

namespace Simulation::Worlds {

namespace {

double towards(double estimate, double sample, bool known) {
    return known ? estimate + StepBudget::smoothing * (sample - estimate) : sample;
}

// A record with a time that is not a number or below zero (a driver that
// gave no timestamp) counts as nothing spent.
double sane(double milliseconds) { return std::isfinite(milliseconds) ? std::max(milliseconds, 0.0) : 0.0; }

} // namespace

void StepBudget::recordFrame(const FrameCost& frame) {
    const double world = sane(frame.worldMilliseconds);
    const double whole = std::max(sane(frame.frameMilliseconds), world);
    rest = towards(rest, whole - world, restMeasured);
    restMeasured = true;
    if (frame.steps <= 0)
        return;
    cost = towards(cost, world / double(frame.steps), stepMeasured);
    stepMeasured = true;
}

double StepBudget::frameBudget() const {
    return std::max(targetPeriodMilliseconds - rest, slowFrameShare * rest);
}

std::int32_t StepBudget::allow(std::int32_t wanted) {
    if (wanted <= 0)
        return 0;
    // Steps that cost nothing measurable cannot strain the frame.
    if (!stepMeasured || cost <= 0.0)
        return wanted;
    const double budget = frameBudget();
    credit = std::min(credit + budget, budget + cost);
    const double affordable = std::floor(credit / cost);
    const auto steps = std::int32_t(std::clamp(affordable, 0.0, double(wanted)));
    credit -= double(steps) * cost;
    return steps;
}

void StepBudget::charge(std::int32_t steps) {
    if (stepMeasured && steps > 0)
        credit -= double(steps) * cost;
}

} // namespace Simulation::Worlds
