// A screen's page in the window without a window: when a new window size
// reaches the view, and where window input lands in the page.
#include "Graphics/GUI/DHNoesis/ViewInterface.h"
#include "Platform/Xaml/Media.h"
#include "Platform/Xaml/Panels.h"
#include "Platform/Xaml/View.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

using namespace Graphics::GUI::DHNoesis;

namespace {

using Sizes = std::vector<glm::ivec2>;

// The frames (1-based) at which the view was given a size, and the sizes.
std::vector<std::pair<int, glm::ivec2>> applied(const Sizes& frames) {
    // The null manager and the path of no real page are enough here, because settle is fed sizes
    // directly and no page is loaded.
    ViewInterface screen(nullptr, "none.xaml");
    std::vector<std::pair<int, glm::ivec2>> given;
    for (size_t i = 0; i < frames.size(); ++i)
        if (auto size = screen.settle(frames[i]))
            given.emplace_back(static_cast<int>(i) + 1, *size);
    return given;
}

Sizes repeat(glm::ivec2 size, int count) { return Sizes(static_cast<size_t>(count), size); }
// The left side is taken by value and extended, so a chain of repeats builds up one list of frames
// in order.
Sizes operator+(Sizes a, const Sizes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(ViewInterface, TheViewFollowsTheWindowOnceItHasSettled) {
    const glm::ivec2 full{1920, 1080}, small{1280, 720}, q{1600, 900}, s{1024, 768};
    struct Case {
        const char* what;
        Sizes frames;
        std::vector<std::pair<int, glm::ivec2>> expected;
    };
    // The new size in the second case starts on frame 2, so its 17th frame is 18. In the third
    // case the last size starts on frame 7 and is applied on frame 19, its 13th; a count begun
    // afresh would have ended on frame 23.
    const std::vector<Case> cases = {
        {"the first size at once", repeat(full, 3), {{1, full}}},
        {"a later size on its 17th frame", repeat(full, 1) + repeat(small, 20), {{1, full}, {18, small}}},
        {"the countdown carries over to the next size", repeat(full, 1) + repeat(q, 5) + repeat(s, 20),
         {{1, full}, {6 + 13, s}}},
        {"a return to the applied size ends nothing", repeat(full, 1) + repeat(small, 3) + repeat(full, 5),
         {{1, full}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(applied(c.frames), c.expected) << c.what;
}

TEST(ViewInterface, PlacementCutsTowardZero) {
    ViewInterface screen(nullptr, "none.xaml");
    screen.windowSize = {1001, 801};
    screen.relativePosition = {0.5f, 0.25f};
    screen.absolutePosition = {-10.6f, 3};
    screen.relativeSize = {0.5f, 0.5f};
    screen.absoluteSize = {0.9f, 0};
    // The terms are added first and cut once: 1001 * 0.5 - 10.6 = 489.9 gives 489, where cutting
    // each term first would give 490. The height is 801 * 0.5 = 400.5, cut to 400.
    EXPECT_EQ(screen.viewportOffset(), glm::ivec2(489, 203));
    EXPECT_EQ(screen.viewportSize(), glm::ivec2(501, 400));
}

// A page that records where and how it was pressed.
struct Recorder {
    // In XAML a panel with no background is not hit by the mouse, so the root gets a brush before
    // any press can reach it. The size and the update at the end lay the root out, which hit
    // testing needs as well.
    Recorder() {
        const Xaml::Ptr<Xaml::BaseObject> white(new Xaml::SolidColorBrush(Xaml::Color{1, 1, 1, 1}));
        root->SetValue(Xaml::Panel::BackgroundProperty(), Xaml::Value(white));
        root->AddHandler(Xaml::UIElement::MouseDownEvent, [this](Xaml::BaseObject*, const Xaml::RoutedEventArgs& args) {
            const auto& press = static_cast<const Xaml::MouseButtonEventArgs&>(args);
            presses.push_back({press.position.x, press.position.y, static_cast<int>(press.button)});
        });
        root->AddHandler(Xaml::UIElement::MouseWheelEvent, [this](Xaml::BaseObject*, const Xaml::RoutedEventArgs& args) {
            wheels.push_back(static_cast<const Xaml::MouseWheelEventArgs&>(args).wheelRotation);
        });
        (*handle)->SetSize(1000, 800);
        (*handle)->Update(0);
    }
    struct Press {
        float x, y;
        int button;
    };
    // Declared before the handle, whose initialiser builds the view from this root; members are
    // initialised in declaration order.
    Xaml::Ptr<Xaml::Grid> root = Xaml::MakePtr<Xaml::Grid>();
    // A screen refers to the view through this handle without owning it, so destroying the
    // recorder ends the view.
    ViewHandle handle = std::make_shared<Xaml::Ptr<Xaml::View>>(Xaml::MakePtr<Xaml::View>(root));
    std::vector<Press> presses;
    std::vector<int> wheels;
};

Kit::MouseEvent mouse(int button, unsigned held, glm::ivec2 at, float wheel = 0) {
    return Kit::MouseEvent(nullptr, button, at, held, wheel, 0);
}

TEST(ViewInterface, InputArrivesInViewCoordinatesWithTheKitsButtons) {
    Recorder page;
    ViewInterface screen(nullptr, "none.xaml");
    screen.view = page.handle;
    screen.windowSize = {1000, 800};
    // The screen starts at 0.5 * 1000 = 500 pixels across, so a press at window x 600 arrives at
    // 100 in the page, and y 40 is unchanged.
    screen.relativePosition = {0.5f, 0};

    auto click = mouse(Kit::MouseEvent::LEFT, Kit::LEFT_DOWN, {600, 40});
    EXPECT_TRUE(screen.mouseDown(click));
    ASSERT_EQ(page.presses.size(), 1u);
    EXPECT_EQ(page.presses[0].x, 100);
    EXPECT_EQ(page.presses[0].y, 40);

    struct Case {
        int button;
        unsigned held;
        Xaml::MouseButton expected;
    };
    // The held buttons decide the result, not the button named by the event: middle goes before
    // right, and right before left. A left press with the right button also down therefore counts
    // as right.
    const std::vector<Case> cases = {
        {Kit::MouseEvent::LEFT, Kit::LEFT_DOWN, Xaml::MouseButton::Left},
        {Kit::MouseEvent::RIGHT, Kit::LEFT_DOWN | Kit::RIGHT_DOWN, Xaml::MouseButton::Right},
        {Kit::MouseEvent::LEFT, Kit::LEFT_DOWN | Kit::RIGHT_DOWN, Xaml::MouseButton::Right},
        {Kit::MouseEvent::RIGHT, Kit::MIDDLE_DOWN | Kit::RIGHT_DOWN, Xaml::MouseButton::Middle},
        {Kit::MouseEvent::MIDDLE, Kit::MIDDLE_DOWN, Xaml::MouseButton::Middle},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ViewInterface::viewButton(mouse(c.button, c.held, {0, 0})), c.expected) << c.button << " " << c.held;

    // One wheel step becomes 40 units of rotation, so half a step backwards gives -20. The pointer
    // stays at a place inside the screen, so the page gets both turns.
    for (float wheel : {1.0f, -0.5f}) {
        auto turn = mouse(Kit::MouseEvent::NONE, 0, {600, 40}, wheel);
        EXPECT_TRUE(screen.mouseWheel(turn));
    }
    EXPECT_EQ(page.wheels, (std::vector<int>{40, -20}));
}

TEST(ViewInterface, AGoneViewTakesNothingAndDrawsNothing) {
    auto page = std::make_unique<Recorder>();
    ViewInterface screen(nullptr, "none.xaml");
    screen.view = page->handle;
    // This destroys the view while the screen still refers to it. From here each input call has to
    // return false, which leaves the event to others, and drawing has to return without touching a
    // view.
    page.reset();
    auto click = mouse(Kit::MouseEvent::LEFT, Kit::LEFT_DOWN, {10, 10});
    EXPECT_FALSE(screen.mouseDown(click));
    EXPECT_FALSE(screen.mouseUp(click));
    EXPECT_FALSE(screen.mouseMove(click));
    EXPECT_FALSE(screen.mouseWheel(click));
    EXPECT_FALSE(screen.keyDown(Xaml::Key_A));
    EXPECT_FALSE(screen.character('a'));
    screen.drawView({640, 480});
    EXPECT_EQ(screen.windowSize, glm::ivec2(640, 480));
    EXPECT_EQ(screen.appliedSize, glm::ivec2(0, 0)) << "nothing settles without a view";
}

TEST(ViewInterface, AnInvisibleScreenStillRecordsTheWindowSize) {
    Recorder page;
    ViewInterface screen(nullptr, "none.xaml");
    screen.view = page.handle;
    screen.visible = false;
    screen.drawView({800, 600});
    EXPECT_FALSE(screen.isVisible());
    EXPECT_EQ(screen.windowSize, glm::ivec2(800, 600));
    EXPECT_EQ(screen.appliedSize, glm::ivec2(0, 0));
    screen.visible = true;
    // The same size as in the hidden draw, yet it reaches the view at once: the hidden draw
    // recorded it without applying it, so this is still the first size to settle. The recorder had
    // made the view 1000 wide, so 800 shows the change.
    screen.drawView({800, 600});
    EXPECT_EQ((*page.handle)->GetWidth(), 800u);
}

} // namespace
