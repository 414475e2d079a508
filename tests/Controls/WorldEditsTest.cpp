// The brush on a world that runs as the game runs it: held buttons raise and
// lower the land under the brush and leave it alone beyond the radius.
// Needs an X display (xvfb-run): the window's context runs the edit passes.
#include "WorldHarness.h"

#include "Simulation/Worlds/RunningWorld.h"
#include "Util/Config.h"
#include "Util/ConfigSupport.h"

#include <cmath>

namespace {

using namespace BrushTest;

// Strokes go through a real window and brush into a running world, and the result is read back
// from the first channel of the world's "water" layer. The fixture builds world, height cache,
// display manager and brush in that order, later ones using earlier ones, and lets them go in
// reverse. The test raises the centre, lowers it again, then holds the button while edits are
// refused.
constexpr glm::ivec2 mapSize{64, 64};
constexpr float plain = 30.0f;
constexpr float radius = 16.0f;

// x and z run over the map across the window; the plain is level.
class MapUnderWindow : public Display::LandPositionProvider {
public:
    glm::vec3 landPosition(glm::vec2 screen) override {
        // The middle of the window, (0.5, 0.5), gives (32, 30, 32), the map's centre cell.
        return {screen.x * float(mapSize.x), plain, screen.y * float(mapSize.y)};
    }
};

class BrushOnARunningWorld : public GameWindow {
protected:
    BrushOnARunningWorld() : xdg("XDG_DATA_HOME", folder.path().string()), settings(std::make_unique<Util::Config>()) {}

    void SetUp() override {
        GameWindow::SetUp();
        // Without a window nothing below can be built: windowSize() reads through appWindow. The
        // pointers then stay null, which the resets in TearDown allow.
        if (!appWindow)
            return;
        world = RunningWorldSupport::makeRunningWorld(*settings, mapSize, [](glm::ivec2) { return plain; });
        const auto fetch = world->fetchService->getId();
        cache = std::make_unique<Display::HeightCache>(fetch, fetch, mapSize, 1, false);
        manager = std::make_unique<Display::Manager>(*world, *cache, windowSize(), *settings);
        registry.add(world.get());
        registry.add(manager.get());
        const std::vector<Util::Object*> components{&scenario, &sidebar};
        brush = std::make_unique<Controls::World>(window, registry, land, components);
        brush->setBrushSize(radius);
    }
    void TearDown() override {
        brush.reset();
        manager.reset();
        cache.reset();
        world.reset();
    }

    float landAt(const Simulation::Data::Array2D<std::array<float, 4>>& heights, glm::ivec2 cell) {
        return heights.at(cell)[0];
    }
    Simulation::Data::Array2D<std::array<float, 4>> heights() {
        return Simulation::Data::Array2D<std::array<float, 4>>(world->getLayer("water", 0, {0, 0})->readRow(0));
    }

    // The order matters, since members are initialised as declared: xdg needs the folder's path,
    // and the variable is set before the Config is made.
    TempFolder folder;
    ConfigSupport::ScopedEnv xdg;
    std::unique_ptr<Util::Config> settings;
    std::unique_ptr<Simulation::Worlds::World> world;
    std::unique_ptr<Display::HeightCache> cache;
    std::unique_ptr<Display::Manager> manager;
    Util::ObjectRegistry registry;
    ScriptedScenario scenario;
    SidebarStandIn sidebar;
    MapUnderWindow land;
    std::unique_ptr<Controls::World> brush;
};

TEST_F(BrushOnARunningWorld, HeldButtonsRaiseAndLowerTheLandUnderTheBrushOnly) {
    const glm::ivec2 centrePixel = windowSize() / 2;
    const glm::ivec2 centre = mapSize / 2;
    sidebar.editSelected.emit(tool(1, 0));

    stroke(centrePixel, 10);
    const auto raised = heights();
    EXPECT_GT(landAt(raised, centre), plain + 1.0f);
    // Cells more than 17.5 from (32, 32) must be untouched: (32, 50), 18 away, is checked and (32,
    // 49), 17 away, is not.
    for (int y = 0; y < mapSize.y; ++y)
        for (int x = 0; x < mapSize.x; ++x)
            if (glm::length(glm::vec2(x, y) - glm::vec2(centre)) > radius + 1.5f) {
                ASSERT_FLOAT_EQ(landAt(raised, {x, y}), plain) << x << ", " << y;
            }

    stroke(centrePixel, 10, Kit::MouseEvent::RIGHT);
    EXPECT_LT(landAt(heights(), centre), landAt(raised, centre));

    // A refused stroke changes nothing.
    const float before = landAt(heights(), centre);
    // One refusal for each of the three frames; once the script is used up, a further frame would
    // be allowed.
    scenario.answers.assign(3, false);
    stroke(centrePixel, 3);
    EXPECT_EQ(landAt(heights(), centre), before);
}

} // namespace
