#pragma once

// A scene display over a small stand-in world, the play mode's debug graph
// and a developer-window context of their own, on a real game window (run
// under xvfb-run), whose developer-window frames a page driver works.
#include "Display/DisplaySupport.h"
#include "Display/Manager.h"
#include "Games/Components/DebugGraph/Manager.h"
#include "Graphics/GUI/ImGui/TestContext.h"
#include "Graphics/Window.h"
#include "Support/KitWindow.h"

#include "PageDriver.h"

#include <functional>
#include <memory>
#include <string>

namespace WindowedPages {

class WindowedPageTest : public KitWindowTest {
protected:
    static constexpr glm::ivec2 cells{64, 48};
    static constexpr glm::ivec2 screen{400, 300};

    void SetUp() override {
        KitWindowTest::SetUp();
        if (!appWindow)
            return;
        world = std::make_unique<DisplaySupport::DisplayWorld>(cells, 16);
        cache = std::make_unique<Display::HeightCache>(world->fetch().getId(), world->fetch().getId(), cells, 16,
                                                       false);
        cache->setPendingHeights(DisplaySupport::flatHeights(cells, 50.0f));
        cache->setPendingOffsets(DisplaySupport::noOffsets(cells));
        cache->processPending();
        display = std::make_unique<Display::Manager>(*world->world, *cache, screen, *world->config);
        display->setCamera(&camera);
        window = std::make_unique<Graphics::Window>(appWindow);
        context = std::make_unique<TestContext>(frameSize, std::vector<float>{13.0f}, false);
    }
    void TearDown() override {
        driver.reset();
        context.reset();
        window.reset();
        display.reset();
        cache.reset();
        world.reset();
    }

    // Drives what `draw` draws, its items named from the window called `root`.
    void drive(std::function<void()> draw, const std::string& root) {
        driver = std::make_unique<PageDriver>(std::move(draw), root, PageDriver::openFramesOf(*context));
    }

    // The developer windows' screen; taller than the game window where a
    // long page must fit without scrolling (nothing is looked at then).
    glm::ivec2 frameSize = screen;
    DisplaySupport::TestCamera camera;
    std::unique_ptr<DisplaySupport::DisplayWorld> world;
    std::unique_ptr<Display::HeightCache> cache;
    std::unique_ptr<Display::Manager> display;
    std::unique_ptr<Graphics::Window> window;
    std::unique_ptr<TestContext> context;
    std::unique_ptr<PageDriver> driver;
};

} // namespace WindowedPages
