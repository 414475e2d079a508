// The scripted timeline of the performance runs, played over a world by the
// world's clock: when keyframes start, how long they are applied again, and
// what applying one sets.
#include "Display/DisplaySupport.h"

#include "Games/Components/Autoplay/Player.h"
#include "Simulation/Worlds/World.h"

#include <gtest/gtest.h>

namespace {

using Games::Components::Autoplay::Keyframe;
using Games::Components::Autoplay::Player;

Simulation::Data::TimeElapsed at(double seconds) {
    auto time = Simulation::Data::TimeElapsed::fixedFrame();
    time.total = Util::Time::fromSeconds(seconds);
    return time;
}

Keyframe keyframe(double start, double duration, bool paused, std::optional<std::int32_t> speed = std::nullopt) {
    Keyframe k;
    k.start = start;
    k.duration = duration;
    k.paused = paused;
    k.speedMode = speed;
    return k;
}

class KeyframePlayer : public ::testing::Test {
protected:
    DisplaySupport::DisplayWorld world{{16, 16}, 16};
    Player player{world.world.get(), nullptr};
    Simulation::Worlds::World& w = *world.world;
};

TEST_F(KeyframePlayer, AKeyframeOfNoDurationIsAppliedOnceInTheFrameItStarts) {
    player.setKeyframes({keyframe(0.0, 0.0, true, 1)});
    w.setPaused(false);
    // The timeline begins at the player's first update, whatever the clock says.
    player.update(at(40.0));
    EXPECT_TRUE(w.isPaused());
    EXPECT_EQ(w.stepsCounter.getMode(), 1);
    w.setPaused(false);
    player.update(at(40.1));
    EXPECT_FALSE(w.isPaused()) << "not applied again";
    EXPECT_EQ(player.getActive().size(), 1u);
}

// Each keyframe sets its own speed mode, so the mode after a frame names the
// last keyframe applied in it (-1: none).
TEST_F(KeyframePlayer, StartedKeyframesAreAppliedAgainWhileTheyLastAndOneStartsAFrame) {
    player.setKeyframes({keyframe(0.0, 1.0, true, 10), keyframe(0.0, 0.0, false, 20), keyframe(1.0, 5.0, false, 40),
                         keyframe(2.0, 0.5, true, 30)});
    struct Step {
        double seconds;
        size_t active;
        std::int32_t lastApplied;
    };
    const Step steps[] = {
        {10.0, 1, 10}, // the first starts
        {10.2, 2, 20}, // the first again, then the second, which was due already
        {10.5, 2, 10}, // the first again; the second lasted no time
        {11.0, 3, 40}, // the first up to its end, then the third starts
        {11.5, 3, 40}, // the third lasts
        {12.0, 4, 30}, // the third again, then the fourth starts on time
        {12.5, 4, 30}, // both again, in start order
        {12.6, 4, 40}, // the fourth has ended
        {16.5, 4, -1}, // everything has ended
    };
    for (const Step& step : steps) {
        w.setSpeedMode(-1);
        player.update(at(step.seconds));
        EXPECT_EQ(player.getActive().size(), step.active) << step.seconds;
        EXPECT_EQ(w.stepsCounter.getMode(), step.lastApplied) << step.seconds;
    }
}

} // namespace
