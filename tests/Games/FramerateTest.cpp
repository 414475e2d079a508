/*
 * Tests the frame-rate display from the recorded frames to the drawn text. Frames go into the
 * process-wide Repository, update() counts them into the component's fields, and drawTree() draws
 * from there, so each test fills, updates and then reads or draws. Because the repository is
 * shared, it is cleared before each filling and after each test. The counting tests need no
 * graphics; the drawing tests look at the vertices Dear ImGui produces.
 */
#include "Games/Components/Framerate.h"

#include "Graphics/GUI/ImGui/TestContext.h"
#include "Support/GLTest.h"
#include "Support/TempFolder.h"
#include "Util/Config.h"
#include "Util/ConfigSupport.h"
#include "Util/Performance/ProgramClock.h"
#include "Util/Performance/Repository.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace {

using Games::Components::Framerate;
using Util::Performance::Repository;

// Compared exactly with what colourFor returns, so a changed shade there has to be changed here
// too.
const glm::vec4 green{0.012f, 0.5f, 0.0f, 1.0f};
const glm::vec4 yellow{0.6f, 0.6f, 0.0f, 1.0f};
const glm::vec4 red{0.6f, 0.0f, 0.0f, 1.0f};

// Frames far from the one-second edge either way, so a slow machine
// between filling and counting cannot move a frame across it.
constexpr double recentAge = 200.0;
constexpr double oldAge = 5000.0;

// The old frames are added first, then the recent ones. The drops are counted back from the newest
// and reach into the old frames when there are more drops than recent frames.
struct Frames {
    int old = 0;
    int recent = 0;
    // Marked dropped among the newest frames.
    int dropped = 0;
};

void fill(const Frames& frames) {
    auto& repository = Repository::instance();
    repository.clear();
    // Microseconds to milliseconds, the unit of the two ages.
    const double now = double(Util::Performance::elapsedMicroseconds()) / 1000.0;
    const int total = frames.old + frames.recent;
    for (int i = 0; i < total; ++i) {
        const double start = i < frames.old ? now - oldAge : now - recentAge;
        // For {100, 30, 40} the total is 130 and the frames from index 90 on are dropped: 10 old
        // ones and all 30 recent ones.
        repository.addFrame(start, 0, 0, 0, 0, 0, 0, 0, i >= total - frames.dropped, {}, {});
    }
}

class FramerateCounts : public ::testing::Test {
protected:
    void TearDown() override { Repository::instance().clear(); }
};

TEST_F(FramerateCounts, CountsTheRecentFramesAndColoursByDropped) {
    struct Case {
        const char* what;
        Frames frames;
        int dropped;
        int inLastSecond;
        glm::vec4 colour;
    };
    // The rows stand on both sides of each colour's edge: up to 1 drop is green, 2 to 5 yellow, 6
    // and more red. Age limits only the count of the last second, whereas drops count at any age
    // within the last 180 frames.
    const std::vector<Case> cases{
        {"nothing dropped", {0, 120, 0}, 0, 120, green},
        {"one dropped stays green", {0, 120, 1}, 1, 120, green},
        {"two dropped is yellow", {0, 120, 2}, 2, 120, yellow},
        {"five dropped is still yellow", {0, 120, 5}, 5, 120, yellow},
        {"six dropped is red", {0, 120, 6}, 6, 120, red},
        {"right after start-up, the few frames there are", {0, 7, 3}, 3, 7, yellow},
        {"no frames yet", {0, 0, 0}, 0, 0, green},
        {"frames older than a second are not counted", {100, 30, 0}, 0, 30, green},
        {"drops among old frames still count", {100, 30, 40}, 40, 30, red},
        {"only the last 180 frames are looked at", {300, 0, 300}, 180, 0, red},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fill(c.frames);
        // A new component for each row, so no count is carried over from the row before.
        Framerate framerate;
        framerate.update(Simulation::Data::TimeElapsed::fixedFrame());
        EXPECT_EQ(framerate.dropped, c.dropped);
        EXPECT_EQ(framerate.framesInLastSecond, c.inLastSecond);
        EXPECT_EQ(Framerate::colourFor(framerate.dropped), c.colour);
    }
}

TEST_F(FramerateCounts, EarlierDropsBeyondTheLast180AreForgotten) {
    auto& repository = Repository::instance();
    repository.clear();
    const double now = double(Util::Performance::elapsedMicroseconds()) / 1000.0;
    // The 20 dropped frames are the oldest of 200, just outside the last 180. All 200 are recent,
    // yet the last second counts 180, since it too looks only at those.
    for (int i = 0; i < 200; ++i)
        repository.addFrame(now - recentAge, 0, 0, 0, 0, 0, 0, 0, i < 20, {}, {});
    Framerate framerate;
    framerate.update(Simulation::Data::TimeElapsed::fixedFrame());
    EXPECT_EQ(framerate.dropped, 0);
    EXPECT_EQ(framerate.framesInLastSecond, 180);
}

// A developer-window context of the test's own, without a window: what the
// component asks Dear ImGui to draw is read back from the draw lists.
class FramerateText : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        // Made after the temporary data folder is in place, since the members below are
        // constructed before SetUp runs.
        config = std::make_unique<Util::Config>();
        context.emplace(glm::ivec2{640, 480}, std::vector<float>{18.0f}, false);
    }
    void TearDown() override {
        // The context goes before the base class takes down what it was set up on.
        context.reset();
        Repository::instance().clear();
        GLTest::TearDown();
    }

    // The vertices of a frame in which only the component draws. The second
    // of two: Dear ImGui keeps a window that sizes itself hidden on its first.
    std::vector<ImDrawVert> drawnFrame(Framerate& framerate) {
        for (int frame = 0; frame < 2; ++frame) {
            (*context)->newFrame();
            framerate.drawTree({640, 480}, Simulation::Data::TimeElapsed::fixedFrame());
            (*context)->render();
        }
        // Copied out, because Dear ImGui's draw data is valid only until the next frame begins.
        std::vector<ImDrawVert> vertices;
        const ImDrawData* data = ImGui::GetDrawData();
        for (int i = 0; data && i < data->CmdListsCount; ++i)
            vertices.insert(vertices.end(), data->CmdLists[i]->VtxBuffer.begin(), data->CmdLists[i]->VtxBuffer.end());
        return vertices;
    }

    // The order matters: the folder must exist before the variable names it, and as members are
    // destroyed in reverse, the variable is put back before the folder goes.
    TempFolder home;
    ConfigSupport::ScopedEnv xdg{"XDG_DATA_HOME", home.path().string()};
    std::unique_ptr<Util::Config> config;
    std::optional<TestContext> context;
};

TEST_F(FramerateText, DrawnOnlyWhileTheSettingIsOnInTheColourOfTheDrops) {
    struct Case {
        const char* what;
        // Empty leaves the setting untouched, which tests its default. All rows share one config,
        // so that row must come first, and the last row really switches off what the earlier ones
        // switched on.
        std::optional<bool> setting;
        int dropped;
        bool drawn;
        glm::vec4 colour;
    };
    const std::vector<Case> cases{
        {"off by default", std::nullopt, 0, false, green},
        {"switched on", true, 0, true, green},
        {"switched on, yellow", true, 3, true, yellow},
        {"switched on, red", true, 9, true, red},
        {"switched off again", false, 9, false, red},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.setting)
            config->setBool("framerateVisible", *c.setting);
        fill({0, 60, c.dropped});
        Framerate framerate(*config);
        framerate.update(Simulation::Data::TimeElapsed::fixedFrame());
        const auto vertices = drawnFrame(framerate);
        EXPECT_EQ(!vertices.empty(), c.drawn);
        // Vertices carry colours packed into 32 bits, so the expected one is packed the same way
        // before comparing.
        const ImU32 expected = ImGui::ColorConvertFloat4ToU32(ImVec4(c.colour.r, c.colour.g, c.colour.b, c.colour.a));
        // Every vertex must have the text's colour, so a window background or border in another
        // colour would fail here as well.
        for (const ImDrawVert& vertex : vertices)
            ASSERT_EQ(vertex.col, expected);
        if (!vertices.empty()) {
            // The text starts at the window's place, (25, 25).
            float left = 1e9f, top = 1e9f;
            for (const ImDrawVert& vertex : vertices) {
                left = std::min(left, vertex.pos.x);
                top = std::min(top, vertex.pos.y);
            }
            // A few pixels of room, as a glyph's visible shape need not begin right at the corner
            // of its cell.
            EXPECT_GE(left, 25.0f);
            EXPECT_LT(left, 29.0f);
            EXPECT_GE(top, 25.0f);
            EXPECT_LT(top, 33.0f);
        }
    }
}

// Outside a frame (a mode drawn without the developer windows) it draws nothing
// rather than opening a window Dear ImGui would refuse.
TEST_F(FramerateText, NothingOutsideAnOpenFrame) {
    config->setBool("framerateVisible", true);
    fill({0, 60, 0});
    Framerate framerate(*config);
    framerate.update(Simulation::Data::TimeElapsed::fixedFrame());
    // Called for its effect only: it ends with a rendered frame, so the next drawTree finds a
    // context with no frame open.
    drawnFrame(framerate);
    framerate.drawTree({640, 480}, Simulation::Data::TimeElapsed::fixedFrame());
    (*context)->newFrame();
    (*context)->render();
    // The frame just rendered had no drawing of its own, so any vertex in it would have come from
    // the call made outside.
    EXPECT_EQ(ImGui::GetDrawData()->TotalVtxCount, 0);
}

} // namespace
