// The HUD's real sidebar drives the brush: clicks through the window choose
// the tool, the view and the rainfall view, and closing the edit group ends
// the tool. Needs an X display (xvfb-run).
#include "HudHarness.h"

#include "Controls/EditControl.h"
#include "Controls/World.h"
#include "Display/DisplaySupport.h"
#include "Display/HeightCache.h"
#include "Display/LandPositionProvider.h"
#include "Display/Manager.h"
#include "Games/Components/GameUI/SidebarButton.h"

namespace {

using namespace HudTest;
using B = GameUI::SidebarButton;

class BrushSidebar : public RunnerTest {};

class AllowEverything : public virtual Util::Object, public Controls::EditControl {
public:
    bool allowEdit(const Simulation::Worlds::WorldEdit&, glm::ivec2) override { return true; }
};

// Flat land at height 20, x and z running 0..1000 across the window.
class FlatLand : public Display::LandPositionProvider {
public:
    glm::vec3 landPosition(glm::vec2 screen) override { return {screen.x * 1000.0f, 20.0f, screen.y * 1000.0f}; }
};

TEST_F(BrushSidebar, ClicksOnTheSidebarChooseTheToolTheViewAndTheRainfall) {
    EXPECT_EXIT(playHud([](HudHarness& runner) {
                    const glm::ivec2 cells{64, 64};
                    DisplaySupport::DisplayWorld scene(cells, 1);
                    Display::HeightCache cache(scene.fetch().getId(), scene.fetch().getId(), cells, 1, false);
                    Display::Manager display(*scene.world, cache, hudWindow, *scene.config);
                    Util::ObjectRegistry registry;
                    registry.add(scene.world.get());
                    registry.add(&display);
                    AllowEverything scenario;
                    FlatLand land;
                    auto& gameWindow = runner.play().getRegistry().get<Graphics::Window>();
                    std::shared_ptr<Graphics::Window> window(std::shared_ptr<void>(), &gameWindow);
                    const std::vector<Util::Object*> components{runner.play().hud.get(), &scenario};
                    Controls::World brush(window, registry, land, components);

                    RUNNER_CHECK(runner.clickItem(B::EDIT));
                    RUNNER_CHECK(brush.active);
                    RUNNER_CHECK(runner.clickItem(B::EDIT_TYPES));
                    RUNNER_CHECK(runner.clickItem(B::EDIT_LINEAR));
                    RUNNER_CHECK(brush.active);
                    // Over the world, away from the sidebar, the circle follows the cursor.
                    const glm::ivec2 over{900, 400};
                    runner.moveMouse(over);
                    const glm::vec3 point = land.landPosition(gameWindow.toNormalisedPosition(over));
                    RUNNER_CHECK(display.terrainOverlay.mousePosition == glm::vec2(point.x, point.z));
                    RUNNER_CHECK(display.terrainOverlay.mouseRadius == 512.0f);

                    // Closing the edit group ends the tool and hides the circle.
                    RUNNER_CHECK(runner.clickItem(B::EDIT));
                    RUNNER_CHECK(!brush.active);
                    RUNNER_CHECK(display.terrainOverlay.mouseRadius == 0.0f);

                    RUNNER_CHECK(runner.clickItem(B::SETTINGS));
                    RUNNER_CHECK(runner.clickItem(B::SETTINGS_RAINFALL));
                    RUNNER_CHECK(display.renderGroup == 3);
                    const int shown = runner.sidebar().getRainfall()->selectedValue();
                    RUNNER_CHECK(brush.active == (shown < 8));

                }),
                ::testing::ExitedWithCode(0), "");
}

} // namespace
