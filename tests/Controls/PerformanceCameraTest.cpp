/*
 * Checks how a camera over a one-dimensional range zooms, pans and highlights, and how an
 * orthographic camera casts rays onto land. Most of the range tests hand mouse events straight to
 * the camera's handlers, where the return value tells whether the event was consumed, and then
 * read back the range or the highlights. One test sends its events through the window's signals
 * instead, in the order move, press, step, drag, release. The last test needs no window: it sets
 * the camera's eye, target and half size directly and compares the rays with them.
 */
#include "Controls/OrthographicCamera.h"
#include "Controls/PerformanceCamera.h"
#include "Graphics/Window.h"
#include "Simulation/Tools/HeightProvider.h"
#include "Support/KitWindow.h"

#include <glm/geometric.hpp>

namespace {

using PerformanceCameraTest = KitWindowTest;

// The buttons held travel in the modifiers, as Kit::LEFT_DOWN or Kit::RIGHT_DOWN, and not in the
// second argument, which stays NONE. No window goes with the event.
Kit::MouseEvent event(glm::ivec2 pos, unsigned modifiers = 0, float wheel = 0) {
    return Kit::MouseEvent(nullptr, Kit::MouseEvent::NONE, pos, modifiers, wheel, 0);
}

TEST_F(PerformanceCameraTest, TheWheelZoomsAroundTheCursorWithinTheBounds) {
    const int w = appWindow->getWidth();
    struct Case {
        const char* name;
        int cursorX;
        float increment;
        float start, end;
    };
    // One wheel unit takes a quarter of the span, 1024 to 768, and the cursor decides which end
    // gives way. Four units at once would leave 1024 x (1 - 4 x 0.25) = 0, under the least span,
    // so the range stays whole.
    const Case cases[] = {
        {"left edge keeps the start", 0, 1, 0, 768},
        {"right edge keeps the end", w, 1, 256, 1024},
        {"zooming out is held by the bounds", w / 2, -1, 0, 1024},
        {"a range under 0.01 is refused", 0, 4.0f, 0, 1024},
    };
    for (const Case& c : cases) {
        auto window = std::make_shared<Graphics::Window>(appWindow);
        Controls::PerformanceCamera camera(window, Kit::Rectf(0, 0, 1024, 1024));
        auto move = event({c.cursorX, 10});
        EXPECT_FALSE(camera.mouseMove(move));
        auto wheel = event({c.cursorX, 10}, 0, c.increment);
        // The wheel is consumed even when the range stays as it was, as in the last two cases.
        EXPECT_TRUE(camera.mouseWheel(wheel)) << c.name;
        EXPECT_FLOAT_EQ(camera.getStart(), c.start) << c.name;
        EXPECT_FLOAT_EQ(camera.getEnd(), c.end) << c.name;
    }
}

TEST_F(PerformanceCameraTest, ALeftDragPansBySpanPerPixelAndStopsAtTheBounds) {
    auto window = std::make_shared<Graphics::Window>(appWindow);
    // Bounds from -1000 to 2000 leave room on both sides of the range of 0 to 1024, so that they
    // do not stop the pan.
    Controls::PerformanceCamera camera(window, Kit::Rectf(-1000, 0, 2000, 1024));
    const auto time = Simulation::Data::TimeElapsed::fixedFrame();
    auto at = event({100, 10});
    camera.mouseMove(at);
    camera.step(time);
    // 100 pixels to the left: the range moves right by 100 x span x 0.000325.
    auto drag = event({0, 10}, Kit::LEFT_DOWN);
    EXPECT_TRUE(camera.mouseDrag(drag));
    EXPECT_NEAR(camera.getStart(), 100 * 1024 * 0.000325f, 1e-3f);
    EXPECT_NEAR(camera.getSpan(), 1024.0f, 1e-3f);

    // A drag past the lower bound leaves the range where it was.
    Controls::PerformanceCamera bounded(window, Kit::Rectf(0, 0, 1024, 1024));
    bounded.mouseMove(at);
    bounded.step(time);
    // 200 pixels to the right would take the start to -200 x 1024 x 0.000325, about -66.6. Both
    // ends are checked, since holding the start alone would shrink the span.
    auto right = event({300, 10}, Kit::LEFT_DOWN);
    EXPECT_TRUE(bounded.mouseDrag(right));
    EXPECT_FLOAT_EQ(bounded.getStart(), 0.0f);
    EXPECT_FLOAT_EQ(bounded.getEnd(), 1024.0f);
}

TEST_F(PerformanceCameraTest, ARightDragHighlightsFromThePressToTheCursor) {
    auto window = std::make_shared<Graphics::Window>(appWindow);
    Controls::PerformanceCamera camera(window, Kit::Rectf(0, 0, 1024, 1024));
    Util::Listener listener;
    std::vector<Controls::HighlightArgs> seen;
    camera.highlighted.connect(listener, [&](const Controls::HighlightArgs& args) { seen.push_back(args); });
    const float w = float(appWindow->getWidth());
    auto press = event({100, 10});
    EXPECT_FALSE(camera.mouseDown(press));
    auto drag = event({200, 10}, Kit::RIGHT_DOWN);
    EXPECT_TRUE(camera.mouseDrag(drag));
    auto plain = event({250, 10});
    EXPECT_FALSE(camera.mouseDrag(plain));
    ASSERT_EQ(seen.size(), 1u);
    // A pixel maps by its share of the window's width: in a window 800 wide, 100 becomes 100 / 800
    // x 1024 = 128.
    EXPECT_FLOAT_EQ(seen[0].start, 100 / w * 1024);
    EXPECT_FLOAT_EQ(seen[0].end, 200 / w * 1024);
}

// Through the game window, as the player does it: a press, then drags. The
// window passes drags on only after a press no listener consumed.
TEST_F(PerformanceCameraTest, DragsThroughTheGameWindowPanAndHighlight) {
    auto window = std::make_shared<Graphics::Window>(appWindow);
    Controls::PerformanceCamera camera(window, Kit::Rectf(-512, 0, 1536, 1024));
    Util::Listener listener;
    int highlights = 0;
    camera.highlighted.connect(listener, [&](const Controls::HighlightArgs&) { ++highlights; });
    const struct {
        const char* name;
        unsigned held;
        bool pans, highlights;
    } cases[] = {{"left", Kit::LEFT_DOWN, true, false}, {"right", Kit::RIGHT_DOWN, false, true}};
    for (const auto& c : cases) {
        highlights = 0;
        // Read anew for each case, as the left drag has moved the range before the right one
        // begins.
        const float start = camera.getStart();
        auto press = event({300, 10}, c.held);
        appWindow->getSignalMouseMove().emitEvent(press);
        appWindow->getSignalMouseDown().emitEvent(press);
        camera.step({});
        auto drag = event({200, 10}, c.held);
        appWindow->getSignalMouseDrag().emitEvent(drag);
        auto release = drag;
        appWindow->getSignalMouseUp().emitEvent(release);
        EXPECT_EQ(camera.getStart() != start, c.pans) << c.name;
        EXPECT_EQ(highlights > 0, c.highlights) << c.name;
    }
}

// Flat land at height 5.
struct FlatLand : Simulation::Tools::HeightProvider {
    float height(glm::vec2, std::int32_t) override { return 5; }
    glm::vec3 normal(glm::vec2) override { return {0, 1, 0}; }
    glm::ivec2 cell(glm::vec2 p) override { return glm::ivec2(p); }
    glm::vec2 waterOffset(glm::ivec2) override { return {0, 0}; }
};

TEST(OrthographicCamera, ARayThroughTheCentreStartsAtTheEyeAndLooksAtTheTarget) {
    FlatLand land;
    Controls::OrthographicCamera camera(land);
    camera.eye = {100, 200, 100};
    // One unit off in z keeps the view from being exactly vertical. Straight down, the view alone
    // would not tell which way is up on the screen.
    camera.target = {100, 0, 101};
    camera.halfSize = 50;
    camera.step(Simulation::Data::TimeElapsed::fixedFrame());
    const Kit::Ray ray = camera.generateRay({0.5f, 0.5f});
    EXPECT_NEAR(glm::distance(ray.getOrigin(), camera.eye), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::dot(glm::normalize(ray.getDirection()), camera.getViewDirection()), 1.0f, 1e-5f);
    // The upper edge of the screen lies toward the target's far side: the vertical is mirrored.
    const Kit::Ray upper = camera.generateRay({0.5f, 1.0f});
    const Kit::Ray lower = camera.generateRay({0.5f, 0.0f});
    // The two rays start a full screen height apart, twice the half size of 50.
    EXPECT_NEAR(glm::distance(upper.getOrigin(), lower.getOrigin()), 100.0f, 1e-2f);
    EXPECT_LT(upper.getOrigin().z, lower.getOrigin().z);
    EXPECT_NEAR(camera.landPosition({0.5f, 0.5f}).y, 5.0f, 0.05f);
}

} // namespace
