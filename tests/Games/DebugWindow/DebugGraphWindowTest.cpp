// The "Debug Graph" window over a real game window (run under xvfb-run):
// its switches, its list of cells, picking a new one, and the plots.
#include "WindowedPageTest.h"

#include "Platform/Kit/ImageIo.h"
#include "Platform/Plot/Context.h"
#include "Simulation/Data/Array2D.h"
#include "Simulation/Tools/DisplaySettings.h"
#include "Support/BackBuffer.h"

#include <epoxy/gl.h>
#include <glm/vec4.hpp>

#include <cmath>
#include <filesystem>

namespace {

using namespace WindowedPages;
using Games::Components::DebugGraph::Collector;

// Puts the debug graph's manager over the world, display and window of the base fixture. Page
// controls are worked through the driver, while picks on the land go through the game window's own
// mouse signals.
class DebugGraphWindowTest : public WindowedPageTest {
protected:
    void SetUp() override {
        WindowedPageTest::SetUp();
        if (!appWindow)
            return;
        graph = std::make_unique<Games::Components::DebugGraph::Manager>(*world->world, *display, *window);
        // The display settings are one instance shared by the whole program, so a value left by an
        // earlier test would otherwise carry over into this one.
        Simulation::Tools::DisplaySettings::instance().wireframe = false;
        drive([this] { draw(); }, "Debug Graph");
    }
    void TearDown() override {
        // The manager was built from references to the base fixture's world, display and window,
        // so it has to go before they do.
        graph.reset();
        WindowedPageTest::TearDown();
    }

    // The whole screen, so no control lies outside the window.
    void draw() {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(float(screen.x), float(screen.y)));
        graph->drawTree(screen, Simulation::Data::TimeElapsed::fixedFrame());
    }
    // Dear ImGui keeps a window's record after it stops being drawn, so finding it by name is not
    // enough. WasActive tells whether it was drawn in the frame before the current one; a window
    // never drawn is not found at all.
    bool shown() const {
        const ImGuiWindow* found = ImGui::FindWindowByName("Debug Graph");
        return found && found->WasActive;
    }
    Collector& collector() { return graph->getCollector(); }

    void click(glm::ivec2 at) {
        Kit::MouseEvent press(appWindow.get(), Kit::MouseEvent::LEFT, at, Kit::LEFT_DOWN, 0, 0), release = press;
        appWindow->getSignalMouseDown().emitEvent(press);
        appWindow->getSignalMouseUp().emitEvent(release);
    }

    // Sample n of every channel at a cell: a wave of the sample index, shifted by the cell's column.
    void answerSamples(int count) {
        // Each sample comes as two layers, the second one higher than the first. At sample 10,
        // column 4, row 1, all four channels hold sin(3.0 + 0.2) + 1, about 0.94.
        for (int sample = 0; sample < count; ++sample)
            for (int row = 0; row < 2; ++row) {
                auto layer = std::make_unique<Simulation::Data::Array2D<glm::vec4>>(cells, 1);
                for (int y = 0; y < cells.y; ++y)
                    for (int x = 0; x < cells.x; ++x)
                        layer->at({x, y}) = glm::vec4(std::sin(0.3f * float(sample) + 0.05f * float(x)) + float(row));
                // The collector takes ownership of the layer, so a new one is made for each row of
                // each sample.
                collector().storeSamples(std::move(layer), sample, row);
            }
    }

    std::unique_ptr<Games::Components::DebugGraph::Manager> graph;
};

TEST_F(DebugGraphWindowTest, TheWindowStartsHiddenAndItsSwitchesReachTheCollector) {
    driver->frames(2);
    EXPECT_FALSE(shown());
    graph->getGUI().setVisible(true);
    driver->frames(2);
    ASSERT_TRUE(shown());

    driver->click({"Collecting"});
    EXPECT_TRUE(collector().isCollecting());
    // A single update while collecting moves the next sample from 0 to 1, which gives Clear a
    // counter to set back.
    collector().update(Simulation::Data::TimeElapsed::fixedFrame());
    EXPECT_EQ(collector().getNextSample(), 1);

    answerSamples(3);
    driver->click({"Clear"});
    EXPECT_EQ(collector().getCollected(), 0);
    EXPECT_EQ(collector().getNextSample(), 0);

    // Clear leaves collecting switched on: this second click on the same switch is what turns it
    // off.
    driver->click({"Collecting"});
    EXPECT_FALSE(collector().isCollecting());

    // This goes through the component, not through its GUI object as the opening above did.
    graph->setVisible(false);
    driver->frames(2);
    EXPECT_FALSE(shown()) << "hiding the component hides its window";
}

TEST_F(DebugGraphWindowTest, AddPointWaitsForAPickOverTheWireframeLand) {
    graph->getGUI().setVisible(true);
    auto& wireframe = Simulation::Tools::DisplaySettings::instance().wireframe;
    struct Case {
        const char* what;
        bool escape;
        size_t points;
    };
    // The collector starts with one point. The first pass adds a second by picking; the next gives
    // up with Escape and must leave the count at 2. Both passes have to end with solid land and
    // the picker off.
    for (const Case& c : {Case{"picked", false, 2}, Case{"given up", true, 2}}) {
        driver->frames(2);
        driver->click({"Add Point"});
        EXPECT_TRUE(wireframe) << c.what;
        EXPECT_TRUE(graph->getGUI().getPicker().isEnabled()) << c.what;
        if (c.escape)
            window->getInput().escape.emit(true);
        else
            click({10, 10});
        EXPECT_FALSE(wireframe) << c.what;
        EXPECT_FALSE(graph->getGUI().getPicker().isEnabled()) << c.what;
        EXPECT_EQ(collector().getPoints().size(), c.points) << c.what;
    }
    // The test camera sees the land's corner under every pixel.
    EXPECT_EQ(collector().getPoints().back().cell, glm::ivec2(0, 0));
}

TEST_F(DebugGraphWindowTest, EndingThePlayModeWhileAPickWaitsRestoresSolidLand) {
    graph->getGUI().setVisible(true);
    driver->frames(2);
    driver->click({"Add Point"});
    ASSERT_TRUE(Simulation::Tools::DisplaySettings::instance().wireframe);
    // No click or Escape has ended the pick, so the manager's destructor alone has to restore the
    // land and drop its handler. The reset in TearDown then finds a null pointer.
    graph.reset();
    EXPECT_FALSE(Simulation::Tools::DisplaySettings::instance().wireframe);
    EXPECT_FALSE(window->getInput().escape.emit(true)) << "no Escape handler is left behind";
}

TEST_F(DebugGraphWindowTest, RemoveTakesThePointOfItsRow) {
    collector().addPoint({1, 2});
    collector().addPoint({3, 4});
    graph->getGUI().setVisible(true);
    driver->frames(2);
    // The text after ## is not displayed but is part of the id, which tells the rows' buttons
    // apart. Rows count from 0 and the starting point holds row 0, so row 1 is the point at {1,
    // 2}.
    driver->click({"Remove##remove_1"});
    ASSERT_EQ(collector().getPoints().size(), 2u);
    EXPECT_EQ(collector().getPoints().front().cell, glm::ivec2(204, 411));
    EXPECT_EQ(collector().getPoints().back().cell, glm::ivec2(3, 4));
}

TEST_F(DebugGraphWindowTest, EachOpenChannelPlotsTheCollectedValuesOfEveryPoint) {
    // Together with the starting point this makes two points to plot.
    collector().addPoint({10, 10});
    answerSamples(40);
    graph->getGUI().setVisible(true);
    driver->frames(1);
    driver->setOpen({"Values 1"});
    driver->frames(2);

    const Plot::Context& plots = *Plot::GetCurrentContext();
    ASSERT_EQ(plots.lastLine.size(), 39u) << "the highest sample answered is 39: that many values are drawn";
    // The line's points are in screen coordinates, so each can be checked directly against the
    // plot's rectangle.
    for (const ImVec2& p : plots.lastLine)
        EXPECT_TRUE(p.x >= plots.lastArea.Min.x && p.x <= plots.lastArea.Max.x && p.y >= plots.lastArea.Min.y &&
                    p.y <= plots.lastArea.Max.y)
            << p.x << "," << p.y;

    // The picture of a frame scrolled down to the plot, kept for a look.
    ImGui::SetScrollY(ImGui::FindWindowByName("Debug Graph"), 180.0f);
    // A new scroll position takes effect when the window next begins, so this frame moves the plot
    // before the picture is taken.
    driver->frames(1);
    glViewport(0, 0, screen.x, screen.y);
    glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The last frame is drawn by hand because the back buffer has to be read after render and
    // before the next frame starts.
    draw();
    (*context)->render();
    const Kit::Surface8u shot = readBackBuffer(screen);
    (*context)->newFrame();
    std::filesystem::create_directories("screenshots");
    Kit::writeImage("screenshots/debug_graph.png", shot);
    // Series colours are saturated; the window's greys and blues are not.
    int line = 0;
    // Counts the pixels whose strongest and weakest channels differ by more than 80. A pixel of
    // (200, 60, 60) differs by 140 and counts; a grey one differs by 0, and so does the clear
    // colour.
    for (int y = int(plots.lastArea.Min.y); y < int(plots.lastArea.Max.y); ++y)
        for (int x = int(plots.lastArea.Min.x); x < int(plots.lastArea.Max.x); ++x) {
            const uint8_t* p = shot.getData(x, y);
            line += std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) > 80;
        }
    EXPECT_GT(line, 40);
}

} // namespace
