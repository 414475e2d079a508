// The debug graph's collector: when it asks for the "debugOutput" layer and
// where the answers' values land.
#include "Display/DisplaySupport.h"
#include "Games/Components/DebugGraph/Collector.h"
#include "Simulation/Data/Array2D.h"
#include "Simulation/Data/LayerMessages.h"
#include "Util/Services/Manager.h"
#include "Util/Services/MessageKind.h"

#include <gtest/gtest.h>

#include <glm/vec4.hpp>

#include <string>
#include <vector>

namespace {

using Games::Components::DebugGraph::Collector;
namespace Kind = Util::Services::MessageKind;

// Used for the world and for the answers alike. Width and height differ, so mixed-up axes would
// give a wrong value or cell.
constexpr glm::ivec2 layerSize{40, 30};

// A value that tells where it came from.
glm::vec4 valueAt(glm::ivec2 cell, int row, int sample) {
    // Cell (5, 7) of row 1 in sample 4 gives {5, 7, 1, 4}, so a wrong cell, row or sample shows up
    // in the number itself.
    return {float(cell.x), float(cell.y), float(row), float(sample)};
}

// Builds a complete answer at one map cell a data cell, so a tracked point's coordinates are also
// its indices here.
std::unique_ptr<Simulation::Data::Array2DGeneric> layerFor(int row, int sample) {
    auto layer = std::make_unique<Simulation::Data::Array2D<glm::vec4>>(layerSize, 1);
    for (int y = 0; y < layerSize.y; ++y)
        for (int x = 0; x < layerSize.x; ++x)
            layer->at({x, y}) = valueAt({x, y}, row, sample);
    return layer;
}

// Runs a collector against a small world whose fetch messages the test takes out and answers by
// hand. The world is declared first because the collector is built from it.
class CollectorTest : public ::testing::Test {
protected:
    CollectorTest() : world(layerSize, 16), collector(*world.world) {}

    // The requests of the frames as "store/row/value".
    std::vector<std::string> requestsOver(int frames) {
        for (int frame = 0; frame < frames; ++frame)
            collector.update(Simulation::Data::TimeElapsed::fixedFrame());
        std::vector<std::string> requests;
        // Taking the messages also removes them, so the next call reports only what was asked
        // after this one. Requests left over from earlier updates are included.
        for (const auto& message : world.fetch().take()) {
            auto* request = dynamic_cast<Simulation::Data::FetchRequest*>(message->message.get());
            if (!request)
                continue;
            // The answers are addressed to this id, so a request from any other sender would not
            // get its data back.
            EXPECT_EQ(message->sender, collector.getId());
            requests.push_back(request->key.name + "/" + std::to_string(request->row) + "/" +
                               std::to_string(request->requesterValue));
        }
        return requests;
    }

    // Sends the step notice straight to the collector without running a world step. It takes
    // effect at the collector's next update.
    void stepWorld() {
        Util::Services::Manager::instance().send(std::make_unique<Util::Services::MessageWrapper>(
            Kind::WorldStepped, std::make_unique<Util::Services::Message>(),
            Util::Services::MessageWrapper::noSender, collector.getId()));
    }

    // Sending alone does not fill the buffers; the update after it lets the collector take the
    // answer in. The tests that use this leave collecting off, so the extra update asks for
    // nothing.
    void answer(std::unique_ptr<Util::Services::MessageWrapper> response) {
        Util::Services::Manager::instance().send(std::move(response));
        collector.update(Simulation::Data::TimeElapsed::fixedFrame());
    }
    // The sample number travels as the requester's value, which tells the collector where in the
    // buffers the answer belongs.
    void answer(int row, int sample, std::unique_ptr<Simulation::Data::Array2DGeneric> layer) {
        answer(Simulation::Data::makeFetchResponse(world.fetch(), collector.getId(), {"debugOutput", 0, {0, 0}}, row,
                                                   nullptr, std::move(layer), sample));
    }

    DisplaySupport::DisplayWorld world;
    Collector collector;
};

// Each sample asks for rows 0 and 1 under the same number. Two running frames use samples 0 and 1,
// and the single step while paused uses 2.
TEST_F(CollectorTest, ARunningWorldIsSampledOnceAFrameAPausedOneOnceAStep) {
    EXPECT_TRUE(requestsOver(3).empty()) << "nothing is asked before collecting is switched on";

    collector.setCollecting(true);
    EXPECT_EQ(requestsOver(2), (std::vector<std::string>{"debugOutput/0/0", "debugOutput/1/0", "debugOutput/0/1",
                                                         "debugOutput/1/1"}));

    world.world->setPaused(true);
    EXPECT_TRUE(requestsOver(3).empty()) << "a paused world has nothing new to show";
    stepWorld();
    collector.update(Simulation::Data::TimeElapsed::fixedFrame()); // takes the notice in
    // Would also pick up anything the update above had asked for, so four frames after the step
    // give exactly one pair.
    EXPECT_EQ(requestsOver(3), (std::vector<std::string>{"debugOutput/0/2", "debugOutput/1/2"}))
        << "one pair a step";

    collector.setCollecting(false);
    // Unpaused again, so that the silence comes from the switch and not from the pause.
    world.world->setPaused(false);
    EXPECT_TRUE(requestsOver(2).empty());
}

TEST_F(CollectorTest, SamplingStopsWhenTheBuffersAreFullAndClearStartsAgainAtZero) {
    collector.setCollecting(true);
    for (int frame = 0; frame < Collector::sampleCount; ++frame)
        collector.update(Simulation::Data::TimeElapsed::fixedFrame());
    // Throws away the requests made while filling up, so that the next check sees only those of
    // the two frames after it.
    world.fetch().take();
    EXPECT_EQ(collector.getNextSample(), Collector::sampleCount);
    EXPECT_TRUE(requestsOver(2).empty());

    // Clearing leaves collecting switched on: the next frame asks again without another
    // setCollecting call.
    collector.clear();
    EXPECT_EQ(requestsOver(1), (std::vector<std::string>{"debugOutput/0/0", "debugOutput/1/0"}));
}

TEST_F(CollectorTest, EachTrackedCellKeepsItsEightChannelsClampedIntoTheLayer) {
    // The default point (204, 411) lies past this small layer's corner.
    collector.addPoint({5, 7});
    collector.addPoint({-3, 12});
    answer(0, 4, layerFor(0, 4));
    // Added between the two answers of sample 4, so this point gets row 1 but not row 0. Its first
    // four channels stay at -1, as an earlier answer is not applied to later points.
    collector.addPoint({50, -1});
    answer(1, 4, layerFor(1, 4));
    answer(0, 2, layerFor(0, 2));

    struct Expected {
        glm::ivec2 sampled;
        bool row0; // added before the first row's answer
    };
    // In the order of adding, with the default point first. Each cell is clamped to 0..39 and
    // 0..29, so (-3, 12) becomes (0, 12) and (50, -1) becomes (39, 0).
    const Expected expected[] = {{{39, 29}, true}, {{5, 7}, true}, {{0, 12}, true}, {{39, 0}, false}};
    ASSERT_EQ(collector.getPoints().size(), std::size(expected));
    auto point = collector.getPoints().begin();
    for (const Expected& e : expected) {
        for (int channel = 0; channel < Collector::channelCount; ++channel) {
            // Channels 0 to 3 come from row 0 and 4 to 7 from row 1. Channel 5 is component 1 of
            // row 1, so the point at (0, 12) must hold 12 there.
            const int row = channel / 4;
            const float sampled = valueAt(e.sampled, row, 4)[channel % 4];
            const float want = row == 0 && !e.row0 ? -1.0f : sampled;
            EXPECT_EQ(point->buffers[channel][4], want) << "cell " << point->cell.x << "," << point->cell.y
                                                        << " channel " << channel;
            EXPECT_EQ(point->buffers[channel][3], -1.0f) << "samples never answered stay at -1";
        }
        ++point;
    }
    EXPECT_EQ(collector.getCollected(), 4) << "the highest sample answered, not the latest";
}

TEST_F(CollectorTest, AnswersThatCannotBeSamplesAreDroppedWithoutTouchingTheBuffers) {
    struct Case {
        const char* what;
        int row, sample;
        bool failed;
        bool floats;
    };
    // The valid ranges are rows 0 and 1 and samples 0 to sampleCount - 1; the last three cases
    // each step just outside one of them.
    const Case cases[] = {
        {"an answer with an error and no data", 0, 1, true, false},
        {"one float a cell", 0, 1, false, true},
        {"a third row", 2, 1, false, false},
        {"a value past the last sample", 0, Collector::sampleCount, false, false},
        {"a negative value", 1, -1, false, false},
    };
    for (const Case& c : cases) {
        if (c.failed)
            answer(Simulation::Data::makeFetchError(world.fetch(), collector.getId(), {"debugOutput", 0, {0, 0}},
                                                    c.row, c.sample, "no such layer"));
        else if (c.floats)
            answer(c.row, c.sample, std::make_unique<Simulation::Data::Array2D<float>>(layerSize, 1));
        else
            answer(c.row, c.sample, layerFor(c.row, c.sample));
        // The collector is shared by all the cases, so the count must still be zero after each of
        // them.
        EXPECT_EQ(collector.getCollected(), 0) << c.what;
        for (const auto& buffer : collector.getPoints().front().buffers)
            EXPECT_EQ(buffer[1], -1.0f) << c.what;
    }
}

TEST_F(CollectorTest, RemovingAPointPastTheEndIsReportedAndKeepsTheList) {
    collector.addPoint({1, 1});
    collector.addPoint({2, 2});
    // The default point and the two added ones fill indices 0 to 2, which makes 3 the first index
    // past the end.
    collector.removePoint(3);
    EXPECT_TRUE(DisplaySupport::assertReported("index out of range"));
    EXPECT_EQ(collector.getPoints().size(), 3u);
    collector.removePoint(-1);
    EXPECT_EQ(collector.getPoints().size(), 3u) << "a negative index counts as past the end";

    // Index 1 is the point (1, 1); the default point stays in front and (2, 2) moves up behind it.
    collector.removePoint(1);
    ASSERT_EQ(collector.getPoints().size(), 2u);
    EXPECT_EQ(collector.getPoints().back().cell, glm::ivec2(2, 2));
}

} // namespace
