// The depth-sorting service: one job per layer chunk with the newest camera,
// idle entries forgotten, layers told apart, and the service on its thread.
#include "Display/Layers/DepthSorting/IndexGenerateRequest.h"
#include "Display/Layers/DepthSorting/IndexGenerateResponse.h"
#include "Display/Layers/DepthSorting/Service.h"
#include "Graphics/Terrain/IndexOrdering.h"
#include "Util/Services/Manager.h"
#include "Util/Services/MessageKind.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace Display::Layers::DepthSorting;
using Display::Layers::ChunkNode;
namespace Kind = Util::Services::MessageKind;

// Sixteen cells a side put the grid's centre at (8, 8), the point cameraAt aims at, so eyes set at
// opposite sides of it see the cells in opposite depth order.
constexpr glm::ivec2 grid{16, 16};

// The clock in the test's hands.
class TestService : public Service {
public:
    // Forgetting goes by this clock, so a test can put a chunk at exactly 1000 ms of silence
    // without sleeping.
    Util::Time now() const override { return Util::Time::fromMilliseconds(milliseconds); }
    std::size_t jobCount() const { return jobs.size(); }
    double milliseconds = 5000.0;
};

// Keeps the responses it is sent.
class Reply : public Util::Services::Service {
public:
    // Inside this class the name Service means the messaging base it derives from, not the
    // depth-sorting service brought in by the using directive.
    Reply() : Service("depth_sorting_reply") {}

    // Handles the waiting messages on the caller's thread, then moves the list out. The member is
    // left empty, so each call returns only what came since the one before.
    std::vector<IndexGenerateResponse> take() {
        handleMessages();
        return std::move(received);
    }

protected:
    void handleMessage(std::unique_ptr<Util::Services::MessageWrapper> message) override {
        // The static_cast below checks nothing at run time; this test of the kind is what makes it
        // valid.
        if (message->kind != Kind::IndexGenerateResponse)
            return;
        auto& response = static_cast<IndexGenerateResponse&>(*message->message);
        // The message is destroyed when this function returns, so the indices are moved out of it
        // first.
        received.emplace_back(std::move(response.indices), response.layerId, response.chunk);
    }

private:
    std::vector<IndexGenerateResponse> received;
};

Kit::CameraPersp cameraAt(glm::vec3 eye) {
    Kit::CameraPersp camera;
    camera.setPerspective(60.0f, 1.0f, 1.0f, 10000.0f);
    camera.lookAt(eye, {8.0f, 0.0f, 8.0f}, {0.0f, 1.0f, 0.0f});
    return camera;
}

// Equal positions give equal nodes, which the tests rely on when they compare a response's chunk
// with a freshly made one.
ChunkNode chunkAt(glm::ivec2 position) {
    ChunkNode node;
    node.position = position;
    node.size = glm::ivec2(128);
    return node;
}

// The expected order, made with the sorting function itself. An empty list stands for a first sort
// and starts from the sequential indices; passing an earlier result follows a service that sorts
// on from its last order. The list is taken by value, so the caller's copy stays as it was.
std::vector<std::uint16_t> sortedFor(const Kit::CameraPersp& camera, std::vector<std::uint16_t> from = {}) {
    if (from.empty())
        from = Graphics::Terrain::sequentialIndices(grid);
    Graphics::Terrain::sortIndicesByDepth(from, grid, {0.0f, 0.0f}, camera, false);
    return from;
}

class DepthSortingService : public ::testing::Test {
protected:
    // The reply is named as the sender, which is how the answer finds its way back to it. The zero
    // offset has to match the one in sortedFor, or the expected lists would be sorted for another
    // place.
    void request(std::int64_t layerId, const ChunkNode& chunk, const Kit::CameraPersp& camera,
                 const Util::Services::Service& target) {
        Util::Services::Manager::instance().send(std::make_unique<Util::Services::MessageWrapper>(
            Kind::IndexGenerateRequest,
            std::make_unique<IndexGenerateRequest>(grid, glm::vec2(0.0f), camera, 1, layerId, chunk), reply,
            target.getId()));
    }
    void request(std::int64_t layerId, const ChunkNode& chunk, const Kit::CameraPersp& camera) {
        request(layerId, chunk, camera, service);
    }

    // Members are destroyed in reverse order, so the service goes before the reply it answers to.
    Reply reply;
    TestService service;
    const Kit::CameraPersp east = cameraAt({300.0f, 40.0f, 8.0f});
    const Kit::CameraPersp west = cameraAt({-300.0f, 40.0f, 8.0f});
};

TEST_F(DepthSortingService, TwoRequestsBeforeTheJobGiveOneResponseForTheNewerCamera) {
    request(7, chunkAt({0, 0}), east);
    request(7, chunkAt({0, 0}), west);
    // Only the messages are handled here, not the jobs, so both requests are in before any sorting
    // starts. The second must replace the camera of the waiting job instead of adding a job.
    service.handleMessages();
    EXPECT_EQ(service.jobCount(), 1u);
    service.runJobs(1000.0f);
    const auto responses = reply.take();
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_EQ(responses[0].layerId, 7);
    EXPECT_EQ(responses[0].chunk, chunkAt({0, 0}));
    EXPECT_EQ(responses[0].indices, sortedFor(west));
    EXPECT_NE(responses[0].indices, sortedFor(east)) << "the cameras must order the grid differently";

    request(7, chunkAt({0, 0}), east);
    service.process(1000.0f);
    const auto again = reply.take();
    ASSERT_EQ(again.size(), 1u) << "a later request queues a job at once";
    // The expected list repeats the service's path: sequential, sorted for the west, then that
    // result sorted for the east.
    EXPECT_EQ(again[0].indices, sortedFor(east, sortedFor(west))) << "sorted on from the last order";
}

TEST_F(DepthSortingService, SilentChunksAreForgottenAfterASecond) {
    request(7, chunkAt({0, 0}), east);
    service.process(1000.0f);
    // Drops the first answer, so that the last take in this test holds only the one made after
    // forgetting.
    reply.take();
    // The limit is exclusive: at exactly 1000 ms the entry is still kept, and half a millisecond
    // later it is gone.
    const struct {
        double after;
        std::size_t entries;
    } steps[] = {{999.0, 1}, {1000.0, 1}, {1000.5, 0}};
    const double start = service.milliseconds;
    for (const auto& step : steps) {
        // Each offset counts from the fixed start, not from the previous step, and no request
        // comes between, so the silence is exactly the offset.
        service.milliseconds = start + step.after;
        service.process(1000.0f);
        EXPECT_EQ(service.requests.size(), step.entries) << step.after << " ms";
    }
    request(7, chunkAt({0, 0}), west);
    service.process(1000.0f);
    const auto responses = reply.take();
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_EQ(responses[0].indices, sortedFor(west)) << "starts again from the sequential list";
}

TEST_F(DepthSortingService, TwoLayersAskingForOneNodeAreAnsweredApart) {
    // Both requests name the same node, so the layer id alone keeps them apart. Their opposite
    // cameras would reveal one layer getting the other's order.
    request(3, chunkAt({128, 0}), east);
    request(4, chunkAt({128, 0}), west);
    service.process(1000.0f);
    const auto responses = reply.take();
    ASSERT_EQ(responses.size(), 2u);
    EXPECT_EQ(service.requests.size(), 2u);
    // Answers are matched by layer id because their order is not part of what is tested.
    for (const auto& response : responses)
        EXPECT_EQ(response.indices, sortedFor(response.layerId == 3 ? east : west)) << response.layerId;
    // Without this, two correct answers for the same layer would pass the loop above.
    EXPECT_NE(responses[0].layerId, responses[1].layerId);
}

TEST(DepthSortingThread, AnswersFromItsOwnThread) {
    Reply reply;
    Service service;
    // From here requests are handled on the service's thread, so this test calls neither
    // handleMessages nor process on it.
    service.startThread();
    Util::Services::Manager::instance().send(std::make_unique<Util::Services::MessageWrapper>(
        Kind::IndexGenerateRequest,
        std::make_unique<IndexGenerateRequest>(grid, glm::vec2(0.0f), cameraAt({300.0f, 40.0f, 8.0f}), 1, 9,
                                               chunkAt({0, 0})),
        reply, service.getId()));
    std::vector<IndexGenerateResponse> responses;
    // A generous bound for a loaded machine; the answer usually takes a few milliseconds.
    for (int wait = 0; wait < 6000 && responses.empty(); ++wait) {
        // The reply has no thread of its own; its messages are handled here, on the test's thread.
        // With 6000 rounds of 5 ms the wait gives up after about 30 seconds.
        responses = reply.take();
        if (responses.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_EQ(responses[0].layerId, 9);
    EXPECT_EQ(responses[0].indices, sortedFor(cameraAt({300.0f, 40.0f, 8.0f})));
}


// The grid's centre is (8, 8); the east eye stands 292 cells from it along
// the ground, the west one 308.
TEST_F(DepthSortingService, EachChunksDepthIsKeptFromItsLastSortUntilItIsForgotten) {
    const ChunkNode node = chunkAt({0, 0});
    const auto depth = [&](std::int64_t layer) { return service.chunkDepth(layer, node); };
    // A depth of -1 means none is known, either because the chunk was never sorted or because it
    // was forgotten.
    struct Step {
        const char* what;
        std::function<void()> act;
        float layer7, layer8;
    };
    // The steps share one service and build on each other, so their order matters. Splitting
    // handleMessages from runJobs shows the moment between a request and its sort, when the old
    // depth must still be given.
    const Step steps[] = {
        {"nothing sorted yet", [] {}, -1.0f, -1.0f},
        {"asked, not yet sorted", [&] { request(7, node, east); service.handleMessages(); }, -1.0f, -1.0f},
        {"sorted for the east eye", [&] { service.runJobs(1000.0f); }, 292.0f, -1.0f},
        {"asked again from the west: the last sort's depth stays",
         [&] { request(7, node, west); service.handleMessages(); }, 292.0f, -1.0f},
        {"sorted for the west eye", [&] { service.runJobs(1000.0f); }, 308.0f, -1.0f},
        {"another layer at the same node",
         [&] { request(8, node, east); service.process(1000.0f); }, 308.0f, 292.0f},
        {"both silent for over a second",
         [&] { service.milliseconds += 1000.5; service.process(1000.0f); }, -1.0f, -1.0f},
    };
    for (const Step& step : steps) {
        step.act();
        // The eye's height of 40 is left out of the depth: with it the east eye would be about
        // 294.7 away, not 292, far outside this tolerance.
        EXPECT_NEAR(depth(7), step.layer7, 1e-3f) << step.what;
        EXPECT_NEAR(depth(8), step.layer8, 1e-3f) << step.what;
    }
    reply.take();
}

} // namespace
