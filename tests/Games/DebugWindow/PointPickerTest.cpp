// The point picker over a real game window (run under xvfb-run): the point
// it makes of the land under the pointer, its marker, and how it gives way.
#include "Games/Components/PointPicker/PointPicker.h"
#include "Display/Extras/Manager.h"
#include "Display/Extras/Model.h"
#include "Display/LandPositionProvider.h"
#include "Graphics/Window.h"
#include "Simulation/Tools/HeightProvider.h"
#include "Support/KitWindow.h"

#include <map>
#include <vector>

namespace {

using Games::Components::PointPicker;

// The land point is whatever the test put there.
struct FixedLand : Display::LandPositionProvider {
    glm::vec3 landPosition(glm::vec2 screen) override {
        // Kept so a test can check which screen position the picker asked about; the answer itself
        // does not depend on it.
        screens.push_back(screen);
        return point;
    }
    glm::vec3 point{0.0f};
    std::vector<glm::vec2> screens;
};

// Cells of 16 world units, every cell moved by the same water offset, and a
// height that tells where it was asked.
struct GridHeights : Simulation::Tools::HeightProvider {
    float height(glm::vec2 position, std::int32_t kind) override {
        EXPECT_EQ(kind, 2) << "the picker stands on the total height";
        // The factor of 1000 keeps the two axes apart, so swapped or unshifted coordinates give a
        // different height: (100, 24) gives 24100, while (24, 100) would give 100024.
        return position.x + 1000.0f * position.y;
    }
    glm::vec3 normal(glm::vec2) override { return {0, 1, 0}; }
    // The conversion to integers truncates towards zero and does not clamp: 100 / 16 = 6.25 gives
    // cell 6, and -30 / 16 = -1.875 gives -1, which lies outside the map and is left for the
    // picker to bring back.
    glm::ivec2 cell(glm::vec2 position) override { return glm::ivec2(position / 16.0f); }
    glm::vec2 waterOffset(glm::ivec2) override { return offset; }
    // In fractions of a cell: with cells of 16 units this moves a corner by (4, -8).
    glm::vec2 offset{0.25f, -0.5f};
};

class PointPickerTest : public KitWindowTest {
protected:
    void SetUp() override {
        KitWindowTest::SetUp();
        // Without an application window nothing below can be built, so window and picker stay
        // null; TearDown copes with that, since resetting a null pointer does nothing.
        if (!appWindow)
            return;
        window = std::make_unique<Graphics::Window>(appWindow);
        picker = std::make_unique<PointPicker>(16, land, heights, *window, &markers);
        // Both handlers append copies of the point, so a test can still check what was reported
        // after the picker has moved on or been destroyed.
        picker->picked.connect(listener, [this](const PointPicker::Point& p) { picks.push_back(p); });
        picker->cancelled.connect(listener, [this](const PointPicker::Point& p) { cancels.push_back(p); });
    }
    void TearDown() override {
        // The picker was built on a reference to the window, so it has to go first.
        picker.reset();
        window.reset();
    }

    // True when a listener took the move.
    bool move(glm::ivec2 at) {
        Kit::MouseEvent event(appWindow.get(), Kit::MouseEvent::NONE, at, 0, 0, 0);
        appWindow->getSignalMouseMove().emitEvent(event);
        return event.isHandled();
    }
    void click(glm::ivec2 at) {
        // The release is copied before the press is sent, so a press that some listener marks as
        // handled does not make the release start out handled as well.
        Kit::MouseEvent press(appWindow.get(), Kit::MouseEvent::LEFT, at, Kit::LEFT_DOWN, 0, 0), release = press;
        appWindow->getSignalMouseDown().emitEvent(press);
        appWindow->getSignalMouseUp().emitEvent(release);
    }
    // Gives back what the emission returns, which is true when a listener took the key.
    bool escape() { return window->getInput().escape.emit(true); }

    FixedLand land;
    GridHeights heights;
    Display::Extras::Manager markers;
    std::unique_ptr<Graphics::Window> window;
    std::unique_ptr<PointPicker> picker;
    Util::Listener listener;
    std::vector<PointPicker::Point> picks, cancels;
};

TEST_F(PointPickerTest, TheMarkerFollowsTheLandUnderThePointerClampedToTheMap) {
    picker->setEnabled(true);
    // Enabling alone makes the marker; no pointer move is needed for it to exist.
    ASSERT_EQ(markers.getExtras().size(), 1u);
    EXPECT_EQ(markers.getExtras().begin()->second.model->name, "cube");
    EXPECT_EQ(markers.getExtras().begin()->second.position, glm::vec3(0.0f)) << "at the origin until the pointer moves";

    struct Case {
        glm::vec3 land;
        glm::ivec2 cell;
        // The cell's corner moved by the water offset (scaled by 16), truncated.
        glm::vec2 place;
    };
    // The first row worked through: land (100, 40) lies in cell (6, 2), whose corner is (96, 32),
    // and the offset of (4, -8) gives (100, 24). In the second row x would fall in cell -1 and is
    // held at 0, so the place is 0 + 4. In the third row z ends at -8: the cell is held inside the
    // map, but the offset may still carry the point outside it.
    const Case cases[] = {
        {{100.0f, 7.0f, 40.0f}, {6, 2}, {100.0f, 24.0f}},
        {{-30.0f, 7.0f, 40.0f}, {0, 2}, {4.0f, 24.0f}},   // left of the map
        {{100.0f, 7.0f, -0.5f}, {6, 0}, {100.0f, -8.0f}}, // before the map
    };
    for (const Case& c : cases) {
        land.point = c.land;
        // The pointer goes to the same pixel in each round; only the land point set above makes
        // the results differ.
        EXPECT_TRUE(move({200, 75})) << "the picker takes the moves while enabled";
        const PointPicker::Point& point = picker->getPoint();
        EXPECT_EQ(point.cell, c.cell) << c.land.x << "," << c.land.z;
        // The height is asked at the shifted corner and not at the land point, whose own height of
        // 7 must not show up: the first row expects 100 + 1000 * 24 = 24100.
        EXPECT_EQ(point.position, glm::vec3(c.place.x, c.place.x + 1000.0f * c.place.y, c.place.y));
        const Display::Extras::Extra& marker = markers.getExtras().at(picker->getMarkerId());
        EXPECT_EQ(marker.position, point.position);
        EXPECT_EQ(marker.scale, 3.0f);
    }
    ASSERT_FALSE(land.screens.empty());
    // Pixel (200, 75) becomes (0.5, 0.75): x is halfway across, and y is a quarter of the way
    // down, so three quarters of the way up.
    EXPECT_EQ(land.screens.back(), glm::vec2(0.5f, 0.75f)) << "the window-relative position, y up";
}

TEST_F(PointPickerTest, AClickReportsThePointAndLeavesThePickerEnabled) {
    picker->setEnabled(true);
    land.point = {40.0f, 0.0f, 40.0f};
    // No move comes before this click, so the point has to be worked out from the click itself: 40
    // / 16 = 2.5, truncated to cell 2 on both axes.
    click({10, 10});
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(picks[0].cell, glm::ivec2(2, 2));
    EXPECT_TRUE(picker->isEnabled());
    EXPECT_EQ(markers.getExtras().size(), 1u);
}

TEST_F(PointPickerTest, EscapeCancelsWithTheLastPointAndTakesEverythingAway) {
    struct Case {
        const char* what;
        bool moved;
        glm::ivec2 cell;
    };
    for (const Case& c : {Case{"never moved", false, {0, 0}}, Case{"moved", true, {3, 1}}}) {
        cancels.clear();
        // Each round needs a picker that has seen no pointer yet, or the "never moved" case would
        // not test the starting point. The fixture's connections belonged to the replaced picker,
        // so the signal is connected again.
        picker = std::make_unique<PointPicker>(16, land, heights, *window, &markers);
        picker->cancelled.connect(listener, [this](const PointPicker::Point& p) { cancels.push_back(p); });
        // Installed before the picker's: the picker's Escape goes first and ends there.
        int olderEscapes = 0;
        // Declared after the count, so it is destroyed first, while the variable its handler
        // refers to still exists.
        Util::Listener older;
        // The comma expression counts the call and then returns true, which takes the key.
        window->getInput().escape.connect(older, [&](const bool&) { return ++olderEscapes, true; });
        picker->setEnabled(true);
        land.point = {50.0f, 0.0f, 20.0f};
        if (c.moved)
            move({5, 5});

        EXPECT_TRUE(escape()) << c.what;
        EXPECT_EQ(olderEscapes, 0) << c.what;
        ASSERT_EQ(cancels.size(), 1u) << c.what;
        // Without a move the reported cell is the initial (0, 0). After one, land (50, 20) gives
        // 3.125 and 1.25, truncated to (3, 1).
        EXPECT_EQ(cancels[0].cell, c.cell) << c.what;
        EXPECT_FALSE(picker->isEnabled()) << c.what;
        EXPECT_TRUE(markers.getExtras().empty()) << c.what;
        EXPECT_EQ(picker->getMarkerId(), -1) << c.what;
        EXPECT_FALSE(move({6, 6})) << c.what << ": no mouse listener left";

        // The picker has let go of the key by now, so the older handler gets it and no second
        // cancellation is reported.
        escape();
        EXPECT_EQ(olderEscapes, 1) << c.what << ": the next Escape goes past the picker";
        EXPECT_EQ(cancels.size(), 1u) << c.what;
    }
}

TEST_F(PointPickerTest, EnablingTwiceMakesOneMarkerAndOneListener) {
    picker->setEnabled(true);
    picker->setEnabled(true);
    EXPECT_EQ(markers.getExtras().size(), 1u);
    land.point = {20.0f, 0.0f, 20.0f};
    // A listener left over from the second enabling would show up here as a second pick.
    click({1, 1});
    EXPECT_EQ(picks.size(), 1u);
    picker->setEnabled(false);
    EXPECT_TRUE(markers.getExtras().empty());
    EXPECT_FALSE(move({2, 2}));
    EXPECT_TRUE(escape() == false);
    EXPECT_TRUE(cancels.empty()) << "a disabled picker ignores Escape";
}

TEST_F(PointPickerTest, AClickAnEarlierListenerTakesIsNotReported) {
    window->addMouseClickListener("earlier", [](Kit::MouseEvent&) { return true; });
    // Registered before the picker is enabled, so this listener is offered the click first and its
    // true return keeps the click from the picker.
    window->addListener("earlier", 0);
    picker->setEnabled(true);
    click({3, 3});
    EXPECT_TRUE(picks.empty());
    // The picker stayed enabled all along, so with the other listener gone the next click reaches
    // it without any further setup.
    window->removeListener("earlier");
    click({3, 3});
    EXPECT_EQ(picks.size(), 1u);
}

TEST_F(PointPickerTest, ListenerNamesFollowThePickersIdsAndDestructionCleansUp) {
    PointPicker second(16, land, heights, *window, &markers);
    // Compared with the fixture's picker and not with a fixed number, because earlier tests in the
    // same process may have used up ids.
    EXPECT_EQ(second.getId(), picker->getId() + 1);
    EXPECT_EQ(second.listenerName(), "point_picker_" + std::to_string(second.getId()));

    picker->setEnabled(true);
    // Destroyed while still enabled, so the destructor has to remove the marker and the mouse
    // listener itself. The second picker was never enabled and cannot take the move below.
    picker.reset();
    EXPECT_TRUE(markers.getExtras().empty());
    EXPECT_FALSE(move({2, 2}));
}

TEST_F(PointPickerTest, WithoutMarkersThePickerStillPicks) {
    picker = std::make_unique<PointPicker>(16, land, heights, *window, nullptr);
    picker->picked.connect(listener, [this](const PointPicker::Point& p) { picks.push_back(p); });
    picker->setEnabled(true);
    // With no manager to hold a marker the id keeps the value that means there is none, even while
    // the picker is enabled.
    EXPECT_EQ(picker->getMarkerId(), -1);
    land.point = {40.0f, 0.0f, 40.0f};
    click({1, 1});
    EXPECT_EQ(picks.size(), 1u);
}

} // namespace
