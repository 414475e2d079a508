#include "Controls/Debug.h"
#include "Display/LandPositionProvider.h"
#include "Graphics/Window.h"
#include "Simulation/Data/LayerMessages.h"
#include "Support/KitWindow.h"
#include "Support/Reports.h"
#include "Util/Input/Combination.h"
#include "Util/Sentry.h"
#include "Util/Services/Manager.h"

#include <vector>

namespace {

// A debug window with both pages that remembers what reached it.
struct StandInWindow : Controls::DebugWindow {
    bool visible = false;
    bool hasPages = true;
    ObjectsPage objects;
    DisplayPage display;
    std::vector<glm::vec3> cursor;
    int dataReceivedCount = 0;

    bool isVisible() const override { return visible; }
    void setVisible(bool value) override { visible = value; }
    ObjectsPage* objectsPage() override { return hasPages ? &objects : nullptr; }
    DisplayPage* displayPage() override { return hasPages ? &display : nullptr; }
    void setMousePosition(const glm::vec3& point) override { cursor.push_back(point); }
    void receiveData(const Simulation::Data::FetchResponse&) override { ++dataReceivedCount; }
};

// The land point is the normalised screen position lifted onto y = 1.
struct ScreenLand : Display::LandPositionProvider {
    glm::vec3 landPosition(glm::vec2 p) override { return {p.x, 1.0f, p.y}; }
};

struct Placed {
    Simulation::Objects::Type type;
    glm::vec3 at;
};

class DebugControlsTest : public KitWindowTest {
protected:
    void SetUp() override {
        KitWindowTest::SetUp();
        // Without an app window there is nothing to build on, so window and controls stay null.
        // TearDown copes with that, since resetting an empty unique_ptr does nothing.
        if (!appWindow)
            return;
        window = std::make_unique<Graphics::Window>(appWindow);
        Controls::Debug::Targets targets;
        targets.placeAxis = [this](glm::vec3 at) { axes.push_back(at); };
        targets.setAxisMethod = [this](int method) { methods.push_back(method); };
        targets.placeObject = [this](Simulation::Objects::Type type, glm::vec3 at) { objects.push_back({type, at}); };
        controls = std::make_unique<Controls::Debug>(*window, land, debugWindow, std::move(targets));
    }
    void TearDown() override {
        // The controls were given a reference to *window, so they have to go first.
        controls.reset();
        window.reset();
    }

    Kit::MouseEvent mouse(glm::ivec2 at, unsigned modifiers = 0) {
        return Kit::MouseEvent(appWindow.get(), Kit::MouseEvent::LEFT, at, modifiers, 0, 0);
    }
    void press(glm::ivec2 at) {
        auto event = mouse(at);
        appWindow->getSignalMouseDown().emitEvent(event);
    }
    // Straight to the controls: the game window passes drags on only after a
    // press that no listener took, and the controls take the press.
    bool drag(glm::ivec2 at) {
        // The modifier marks the left button as held, which is what sets a drag apart from the
        // plain event that press builds.
        auto event = mouse(at, Kit::LEFT_DOWN);
        return controls->mouseDrag(event);
    }
    void key(int code) {
        Kit::KeyEvent down(appWindow.get(), code, 0, 0, 0), up(appWindow.get(), code, 0, 0, 0);
        appWindow->getSignalKeyDown().emitEvent(down);
        appWindow->getSignalKeyUp().emitEvent(up);
    }

    StandInWindow debugWindow;
    ScreenLand land;
    std::unique_ptr<Graphics::Window> window;
    std::unique_ptr<Controls::Debug> controls;
    std::vector<glm::vec3> axes;
    std::vector<int> methods;
    std::vector<Placed> objects;
};

// The expected points follow from a window of 400 by 300 with y counted upwards: the press at
// (100, 150) gives x = 100 / 400 = 0.25 and z = 1 - 150 / 300 = 0.5.
TEST_F(DebugControlsTest, ObjectsArePlacedOnAClickAndEveryElevenDragsUntilEscape) {
    press({10, 10});
    EXPECT_TRUE(objects.empty()); // not picking: the click is not taken

    debugWindow.objects.placeRequested.emit(Simulation::Objects::DEER);
    press({100, 150});
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0].type, Simulation::Objects::DEER);
    EXPECT_FLOAT_EQ(objects[0].at.x, 0.25f);
    EXPECT_FLOAT_EQ(objects[0].at.z, 0.5f);

    debugWindow.objects.typeChanged.emit(Simulation::Objects::BEAR);
    // The pointer moves one pixel per drag, so an object's x tells which drag placed it: 111 is
    // the 11th and 122 the 22nd. Both are bears, because a type change takes effect while placing
    // is already under way.
    for (int n = 1; n <= 22; ++n)
        drag({100 + n, 150});
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[1].type, Simulation::Objects::BEAR);
    EXPECT_FLOAT_EQ(objects[1].at.x, 111.0f / 400.0f);
    EXPECT_FLOAT_EQ(objects[2].at.x, 122.0f / 400.0f);

    key(27);
    EXPECT_FALSE(controls->isPicking());
    press({200, 150});
    EXPECT_FALSE(drag({201, 150}));
    EXPECT_EQ(objects.size(), 3u);
}

// The first click lands at x = 200 / 400 = 0.5 and z = 1 - 75 / 300 = 0.75 and ends the picking by
// itself, so the second click, at x = 300, must add nothing.
TEST_F(DebugControlsTest, TheAxisMarkerIsPlacedOnceByTheNextClick) {
    debugWindow.display.axisPlacementRequested.emit(true);
    EXPECT_TRUE(controls->isPicking());
    press({200, 75});
    press({300, 75});
    ASSERT_EQ(axes.size(), 1u);
    EXPECT_FLOAT_EQ(axes[0].x, 0.5f);
    EXPECT_FLOAT_EQ(axes[0].z, 0.75f);
    EXPECT_FALSE(controls->isPicking());
    EXPECT_TRUE(objects.empty());
    // The mode reaches the target as a plain int, 0 for QUARTER_UNITS.
    debugWindow.display.axisModeChanged.emit(Graphics::Tools::AxisScale::QUARTER_UNITS);
    EXPECT_EQ(methods, std::vector<int>{0});
}

TEST_F(DebugControlsTest, TheCursorReachesThePagesWithoutTakingTheMove) {
    auto move = mouse({40, 30});
    // False means the move is not consumed and can go on to other listeners, even though the pages
    // were told of it.
    EXPECT_FALSE(controls->mouseMove(move));
    ASSERT_EQ(debugWindow.cursor.size(), 1u);
    EXPECT_FLOAT_EQ(debugWindow.cursor[0].x, 0.1f);
    EXPECT_FLOAT_EQ(debugWindow.cursor[0].z, 0.9f);
}

// Stands for the world's fetch service: keeps the requests it is sent.
struct FetchDesk : Util::Services::Service {
    FetchDesk() : Util::Services::Service("fetch desk") {}
    // The wrapper is destroyed when this returns, so the name and row are copied out. A message of
    // another kind fails the cast and is ignored.
    void handleMessage(std::unique_ptr<Util::Services::MessageWrapper> message) override {
        if (auto* request = dynamic_cast<Simulation::Data::FetchRequest*>(message->message.get()))
            requests.push_back({request->key.name, request->row});
    }
    std::vector<std::pair<std::string, int>> requests;
};

TEST_F(DebugControlsTest, ALayerRequestGoesToTheFetchService) {
    FetchDesk desk;
    // The old controls go before the new ones are made. Assigning straight over them would build
    // the second set while the first was still alive on the same window and debug window.
    controls.reset();
    Controls::Debug::Targets targets;
    targets.fetchServiceId = desk.getId();
    controls = std::make_unique<Controls::Debug>(*window, land, debugWindow, std::move(targets));
    debugWindow.dataRequested.emit({{"water", 1, {0, 0}}, 3});
    // The desk takes its messages in process, so the list is compared after this call.
    desk.process(1000.0f);
    EXPECT_EQ(desk.requests, (std::vector<std::pair<std::string, int>>{{"water", 3}}));
}

TEST_F(DebugControlsTest, AFetchAnswerReachesThePagesWhicheverAskedForIt) {
    controls->post(Simulation::Data::makeFetchResponse(*controls, controls->getId(), {"height", 1, {0, 0}}, 0,
                                                       nullptr, nullptr, 7));
    // No request was sent beforehand, so the count of 1 shows that an answer is passed on without
    // being matched to one. The posted message is dealt with in step.
    controls->step(Simulation::Data::TimeElapsed::fixedFrame());
    EXPECT_EQ(debugWindow.dataReceivedCount, 1);
}

// The window should open, stay open on backquote alone, close, and open again. That is two
// openings, hence two breadcrumbs in the one captured event; closing leaves none.
TEST_F(DebugControlsTest, CtrlAndBackquoteToggleTheWindowAndOpeningLeavesABreadcrumb) {
    TempFolder reports;
    Util::Sentry::instance().init({"", reports.path()});
    struct Step {
        std::vector<int> keys;
        bool visible;
    };
    // Right Ctrl counts as Ctrl; backquote alone is not the combination.
    for (const Step& step : {Step{{306, 96}, true}, Step{{96}, true}, Step{{305, 96}, false}, Step{{306, 96}, true}}) {
        std::vector<Kit::KeyEvent> downs;
        // The keys of a step go down together before the first is released, otherwise Ctrl would
        // be up again by the time backquote arrives.
        for (int code : step.keys) {
            Kit::KeyEvent down(appWindow.get(), code, 0, 0, 0);
            appWindow->getSignalKeyDown().emitEvent(down);
        }
        for (int code : step.keys) {
            Kit::KeyEvent up(appWindow.get(), code, 0, 0, 0);
            appWindow->getSignalKeyUp().emitEvent(up);
        }
        EXPECT_EQ(debugWindow.visible, step.visible);
    }
    Util::Sentry::instance().captureException("check", "breadcrumbs");
    Util::Sentry::instance().close();
    const auto events = readReports(reports.path());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(countOf(events[0], "debug menu open"), 2u);
}

} // namespace
