// The "Debug" window: which pages it builds from what the mode has, the order
// of its tabs, what reaches a page whose tab is not showing, and what a
// hidden window draws.
#include "DebugPages.h"
#include "PageDriver.h"
#include "Probes.h"

#include "Display/Manager.h"
#include "Display/SceneWorld.h"
#include "Games/DebugPages/Memory.h"
#include "Games/DebugPages/Performance.h"
#include "Support/GLTest.h"
#include "Util/Config.h"

#include <algorithm>

namespace {

using namespace DebugPages;
using namespace DebugWindowTest;
using Graphics::GUI::Interfaces::Debug::Interface;

class DebugInterface : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        imgui = std::make_unique<TestContext>(screen, std::vector<float>{13.0f}, true);
    }
    void TearDown() override { imgui.reset(); }

    // Frames as the play mode runs them: every page updated, the window drawn.
    std::unique_ptr<PageDriver> driver(Interface& window) const {
        return std::make_unique<PageDriver>(
            [&window] {
                window.updateTree(frameTime);
                window.drawTree(screen, frameTime);
            },
            "Debug", PageDriver::openFramesOf(*imgui));
    }

    std::unique_ptr<TestContext> imgui;
};

bool has(const Interface& window, const std::string& key) { return window.getPages().count(key) > 0; }

TEST_F(DebugInterface, BuildsThePagesWhosePrerequisitesTheModeHasInKeyOrder) {
    const glm::ivec2 cells{64, 64};
    // Settings of its own, in the test's user folder, which goes with the test.
    Util::Config settings;
    auto world = SceneSupport::makeSceneWorld(settings, cells);
    auto heights = SceneSupport::makeSceneHeights(*world);
    auto display = std::make_unique<Display::Manager>(*world, *heights, glm::ivec2(320, 200));
    struct Case {
        const char* name;
        bool world, display;
    };
    // No application runs here and no debug graph is among the components;
    // the objects service comes with the world.
    for (const Case& c : {Case{"nothing", false, false}, Case{"a world", true, false},
                          Case{"a display", false, true}, Case{"world and display", true, true}}) {
        WindowParts parts;
        if (c.world)
            parts.registry.add(world.get());
        if (c.display)
            parts.registry.add(display.get());
        Interface window(parts.registry, parts.components);
        SCOPED_TRACE(c.name);

        EXPECT_TRUE(has(window, "memory") && has(window, "performance"));
        for (const char* key : {"display", "generator", "scenario", "export"})
            EXPECT_FALSE(has(window, key)) << key;
        EXPECT_EQ(has(window, "objects"), c.world && c.display);
        if (!c.world) {
            for (const char* key : {"world", "biomes"})
                EXPECT_FALSE(has(window, key)) << key;
        }

        std::vector<std::string> keys;
        for (const auto& [key, page] : window.getPages()) {
            EXPECT_EQ(page->getName(), key);
            keys.push_back(key);
        }
        EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
        // The memory page lists the stores only when it was given the world.
        auto* memory = window.getPage<Graphics::GUI::Interfaces::Debug::Memory>("memory");
        ASSERT_NE(memory, nullptr);
        EXPECT_EQ(PageDriver(*memory, PageDriver::openFramesOf(*imgui), screen).shows("Stores"), c.world);
    }
    display.reset();
    heights.reset();
    world.reset();
}

TEST_F(DebugInterface, GetPageAnswersOnlyForTheKeyAndClassItHolds) {
    WindowParts parts;
    WindowWithProbes window(parts.registry, parts.components);
    EXPECT_EQ(window.displayPage(), nullptr);
    EXPECT_EQ(window.objectsPage(), nullptr);

    auto* display = window.add<ProbeDisplayPage>("display");
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(window.displayPage(), static_cast<Controls::DebugWindow::DisplayPage*>(display));
    EXPECT_EQ(window.getPage<ProbePage>("display"), display);
    EXPECT_NE(window.getPage<Graphics::GUI::Interfaces::Debug::Performance>("performance"), nullptr);
    EXPECT_EQ(window.getPage<ProbePage>("performance"), nullptr);
    EXPECT_EQ(window.getPage<ProbePage>("nothing"), nullptr);
    EXPECT_EQ(window.objectsPage(), nullptr);

    // A second page under a taken key goes at once; the first one stays.
    bool secondGone = false;
    EXPECT_EQ(window.add("display", &secondGone), nullptr);
    EXPECT_TRUE(secondGone);
    EXPECT_EQ(window.getPage<ProbePage>("display"), display);
}

TEST_F(DebugInterface, PagesHearOfTheCursorAndOfDataWhetherOrNotTheirTabShows) {
    WindowParts parts;
    WindowWithProbes window(parts.registry, parts.components);
    // First and last in key order: the first tab is the one showing.
    auto* shown = window.add("aaa");
    auto* behind = window.add("zzz");
    std::vector<Controls::DebugWindow::LayerRequest> requests;
    Util::Listener listener;
    window.dataRequested.connect(listener, [&](const Controls::DebugWindow::LayerRequest& r) { requests.push_back(r); });

    const auto frames = driver(window);
    frames->frames(3);
    window.setMousePosition({1.0f, 2.0f, 3.0f});
    window.receiveData(fetched(7));
    window.requestData({"water", 2, {0, 0}}, 5);

    for (ProbePage* page : {shown, behind}) {
        EXPECT_EQ(page->updates, 3) << page->getName();
        EXPECT_EQ(page->points, std::vector<glm::vec3>{glm::vec3(1.0f, 2.0f, 3.0f)}) << page->getName();
        EXPECT_EQ(page->rows, std::vector<int>{7}) << page->getName();
    }
    EXPECT_GT(shown->draws, 0);
    EXPECT_EQ(behind->draws, 0);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].first.name, "water");
    EXPECT_EQ(requests[0].second, 5);
}

TEST_F(DebugInterface, AHiddenWindowDrawsNothingAndKeepsItsTabForNextTime) {
    WindowParts parts;
    WindowWithProbes window(parts.registry, parts.components);
    auto* first = window.add("aaa");
    auto* last = window.add("zzz");
    const auto frames = driver(window);
    frames->frame();
    frames->click({"DebugInterfaceTabBar", "zzz"});
    frames->frame();
    const int firstDraws = first->draws, lastDraws = last->draws;
    EXPECT_GT(lastDraws, 0);

    window.setVisible(false);
    for (int n = 0; n < 2; ++n)
        frames->frame({}, [] { EXPECT_FALSE(ImGui::FindWindowByName("Debug")->Active); });
    EXPECT_EQ(last->draws, lastDraws);
    EXPECT_EQ(window.getSize(), screen);

    window.setVisible(true);
    frames->frame();
    EXPECT_EQ(first->draws, firstDraws);
    EXPECT_EQ(last->draws, lastDraws + 1);
    EXPECT_TRUE(first->isVisible() && last->isVisible());
}

} // namespace
