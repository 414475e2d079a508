#include "Simulation/Worlds/StepBudget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using Simulation::Worlds::StepBudget;

namespace {

// A machine whose frame takes `rest` milliseconds besides the world's steps,
// each of which costs `step`.
struct Machine {
    double rest;
    double step;
};

struct BudgetRun {
    int steps = 0;
    int mostInAFrame = 0;
    double frameMilliseconds = 0; // on average
};

// Frames as the world and the runner make them: the budget hears of the
// previous frame (its record comes a frame late), then picks this frame's
// steps from those asked for.
BudgetRun runFrames(StepBudget& budget, const Machine& machine, int wanted, int frames) {
    BudgetRun run;
    double total = 0;
    // One frame of a step already measured, so that every frame of the run
    // is budgeted.
    bool recorded = true;
    StepBudget::FrameCost previous{machine.rest + machine.step, machine.step, 1};
    for (int frame = 0; frame < frames; ++frame) {
        if (recorded)
            budget.recordFrame(previous);
        const int n = budget.allow(wanted);
        run.steps += n;
        run.mostInAFrame = std::max(run.mostInAFrame, n);
        const double world = n * machine.step;
        previous = {machine.rest + world, world, n};
        recorded = true;
        total += machine.rest + world;
    }
    run.frameMilliseconds = total / frames;
    return run;
}

TEST(StepBudget, TheStepsTakeWhatTheFrameAffordsAndTheWorldSlowsRatherThanTheFrame) {
    struct Case {
        const char* name;
        Machine machine;
        int wanted;
        // Steps over the 600 frames, as a share of the frames.
        double fewestPerFrame, mostPerFrame;
        int mostInAFrame;
    };
    const double period = StepBudget::targetPeriodMilliseconds;
    const Case cases[] = {
        // The set speed, whenever the steps fit.
        {"cheap steps at normal speed", {5.0, 2.0}, 1, 1.0, 1.0, 1},
        {"a slow display and a step within its share", {340.0, 59.0}, 1, 1.0, 1.0, 1},
        // The period's remainder holds the fast modes' steps.
        {"a fast mode on a fast machine", {6.0, 2.0}, 8, (period - 6.0) / 2.0 - 0.05, (period - 6.0) / 2.0 + 0.05, 6},
        {"a fast mode whose count fits", {6.0, 2.0}, 3, 3.0, 3.0, 3},
        // A step dearer than the frame's share is taken every few frames.
        {"a slow display and a dear step", {400.0, 206.0}, 1, 100.0 / 206.0 - 0.01, 100.0 / 206.0 + 0.01, 1},
        {"a fast mode on a slow machine", {400.0, 59.0}, 128, 100.0 / 59.0 - 0.01, 100.0 / 59.0 + 0.01, 2},
        {"a frame just over the period", {16.0, 8.0}, 1, 0.5 - 0.01, 0.5 + 0.01, 1},
    };
    for (const Case& c : cases) {
        StepBudget budget;
        const BudgetRun run = runFrames(budget, c.machine, c.wanted, 600);
        const double perFrame = run.steps / 600.0;
        EXPECT_GE(perFrame, c.fewestPerFrame) << c.name;
        EXPECT_LE(perFrame, c.mostPerFrame) << c.name;
        EXPECT_LE(run.mostInAFrame, c.mostInAFrame) << c.name;
        // The steps add no more than the budget to an average frame.
        EXPECT_LE(run.frameMilliseconds, c.machine.rest + budget.frameBudget() + 0.5) << c.name;
    }
}

TEST(StepBudget, UntilAFrameWithStepsIsMeasuredEveryStepAskedForIsTaken) {
    StepBudget budget;
    EXPECT_EQ(budget.allow(8), 8);
    budget.recordFrame({500.0, 0.0, 0});
    EXPECT_FALSE(budget.isMeasured()) << "a frame without steps tells nothing of their cost";
    EXPECT_EQ(budget.allow(128), 128);
    EXPECT_EQ(budget.allow(0), 0);
    budget.recordFrame({500.0, 100.0, 1});
    EXPECT_TRUE(budget.isMeasured());
    EXPECT_EQ(budget.allow(1), 1) << "a fifth of the frame";
}

TEST(StepBudget, AStepTakenWhateverTheBudgetIsPaidForByTheFramesAfterIt) {
    StepBudget budget;
    // Each step costs twice what a frame may spend: one every other frame.
    budget.recordFrame({600.0, 200.0, 1});
    ASSERT_DOUBLE_EQ(budget.frameBudget(), 100.0);
    budget.charge(1);
    EXPECT_DOUBLE_EQ(budget.getCredit(), -200.0);
    int frames = 0;
    while (budget.allow(1) == 0 && frames < 10)
        ++frames;
    EXPECT_EQ(frames, 3) << "two frames to pay for the forced step, one more to save for the next";
}

TEST(StepBudget, TimeSavedAtNormalSpeedNeverBurstsIntoALongFastFrame) {
    StepBudget budget;
    // Steps far cheaper than the frame's budget, one a frame for a while...
    budget.recordFrame({6.0 + 0.5, 0.5, 1});
    for (int frame = 0; frame < 100; ++frame)
        EXPECT_EQ(budget.allow(1), 1);
    // ...then the fastest mode: at most one frame's budget and one step.
    const int steps = budget.allow(128);
    EXPECT_LE(steps * budget.stepCost(), budget.frameBudget() + budget.stepCost());
    EXPECT_GE(double(steps), std::floor(budget.frameBudget() / budget.stepCost()));
}

TEST(StepBudget, RecordsWithoutUsableTimesCountAsNothingSpent) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        StepBudget::FrameCost frame;
        int allowed; // of 5 steps asked for
    };
    const int periodOfFives = int(StepBudget::targetPeriodMilliseconds / 5.0);
    for (const Case& c : {Case{"no number: free steps", {nan, nan, 1}, 5},
                          Case{"below zero: free steps", {-5.0, -1.0, 2}, 5},
                          Case{"a world longer than its frame: no rest", {1.0, 5.0, 1}, periodOfFives}}) {
        StepBudget budget;
        budget.recordFrame(c.frame);
        EXPECT_TRUE(std::isfinite(budget.frameBudget())) << c.name;
        EXPECT_GE(budget.stepCost(), 0.0) << c.name;
        EXPECT_EQ(budget.allow(5), c.allowed) << c.name;
    }
}

} // namespace
