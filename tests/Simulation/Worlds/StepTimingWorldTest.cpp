#include "RunningWorld.h"

#include "Simulation/Data/SimulationParameters.h"
#include "Support/GLTest.h"
#include "Support/TempFolder.h"
#include "Util/Config.h"
#include "Util/ConfigSupport.h"
#include "Util/Performance/TimestampRing.h"

#include <algorithm>
#include <optional>

using namespace RunningWorldSupport;
namespace Tag = Util::Performance::Tag;

namespace {

class StepTimingWorldTest : public GLTest {
protected:
    StepTimingWorldTest() : xdg("XDG_DATA_HOME", home.path().string()), settings(std::make_unique<Util::Config>()) {}
    ~StepTimingWorldTest() override { simulationParameters() = SimulationParameters(); }

    TempFolder home;
    ConfigSupport::ScopedEnv xdg;
    std::unique_ptr<Util::Config> settings;
};

// The step budget learns what a step costs from the world's GPU time, which
// the runner takes as far as the frame's last world-step stamp. Everything
// the steps bring with them must lie before that stamp: the tile of rock
// depths laid after them, left behind it, was charged to the rest of the
// frame, and the steps then took a share of it on top.
TEST_F(StepTimingWorldTest, TheStepsMeasuredTimeCoversTheRockDepthsTheyBring) {
    auto world = makeRunningWorld(*settings, {32, 32});
    world->startThreads();
    auto& ring = Util::Performance::TimestampRing::instance();
    struct Frame {
        bool stepped = false;
        std::optional<std::size_t> rockDepths, lastWorldStamp;
    };
    std::vector<Frame> frames;
    for (int i = 0; i < 6; ++i) {
        auto batch = ring.beginBatch();
        const std::int32_t before = world->stepCount;
        world->update();
        batch.end();
        Frame frame;
        frame.stepped = world->stepCount != before;
        const auto stamps = batch.read();
        for (std::size_t s = 0; s < stamps.size(); ++s) {
            if (stamps[s].label == "rockDepths")
                frame.rockDepths = s;
            if (stamps[s].tag == Tag::worldStep)
                frame.lastWorldStamp = s;
        }
        frames.push_back(frame);
    }
    ASSERT_TRUE(std::any_of(frames.begin(), frames.end(), [](const Frame& f) { return f.stepped; }))
        << "a running world steps within a few frames";
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const Frame& frame = frames[i];
        SCOPED_TRACE(testing::Message() << "frame " << i);
        // Rock depths come only with steps.
        EXPECT_EQ(frame.rockDepths.has_value(), frame.stepped);
        if (!frame.rockDepths)
            continue;
        ASSERT_TRUE(frame.lastWorldStamp.has_value());
        EXPECT_GT(*frame.lastWorldStamp, *frame.rockDepths);
    }
}

} // namespace
