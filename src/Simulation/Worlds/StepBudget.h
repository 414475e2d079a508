#pragma once

#include <cstdint>

namespace Simulation::Worlds {

// How many of the steps a frame asks for it can afford. The steps get what
// the target frame period leaves after the rest of the frame; a machine
// whose frame is already longer than the period gives them a share of the
// rest instead, so the world steps less often rather than stretching every
// frame. Unspent time carries over to the next frame (up to one frame's
// budget and one step), so a step dearer than a frame's budget is still
// taken every few frames, and a step taken whatever the budget is paid for
// by the frames after it.
//
// What a step costs and what the rest of the frame takes come from the
// frame records, which arrive a frame late: a frame's GPU times are read at
// the start of the next. Until a frame with steps has been measured, every
// step asked for is taken.
class StepBudget {
public:
    // The frame rate the game aims for.
    static constexpr double targetPeriodMilliseconds = 1000.0 / 60.0;
    // Where the rest of the frame alone outlasts the period: the steps may
    // add this share of it, so they take at most a fifth of such a frame.
    static constexpr double slowFrameShare = 0.25;
    // Each new measurement moves the estimates this far towards itself:
    // one odd frame does not swing the world's speed.
    static constexpr double smoothing = 0.5;

    struct FrameCost {
        double frameMilliseconds = 0; // the whole frame
        double worldMilliseconds = 0; // the world's update within it
        std::int32_t steps = 0;       // the steps that update took
    };

    void recordFrame(const FrameCost& cost);
    // Of the `wanted` steps, those this frame takes (never more than asked).
    std::int32_t allow(std::int32_t wanted);
    // Steps taken whatever the budget; later frames make up for them.
    void charge(std::int32_t steps);

    bool isMeasured() const { return stepMeasured; }
    // Time the steps may use in a frame, in milliseconds.
    double frameBudget() const;
    double stepCost() const { return cost; }
    double getCredit() const { return credit; }

private:
    bool stepMeasured = false;
    bool restMeasured = false;
    double cost = 0.0;
    double rest = 0.0;
    double credit = 0.0;
};

} // namespace Simulation::Worlds
