// The debug controls driving the real "Debug" window: the key combination,
// the cursor and fetched data reaching the pages, and the display page's
// axis request. Needs an X display (xvfb-run).
#include "DebugPages.h"
#include "Probes.h"

#include "Controls/Debug.h"
#include "Display/LandPositionProvider.h"
#include "Graphics/Window.h"
#include "Support/KitWindow.h"
#include "Support/Reports.h"
#include "Util/Sentry.h"
#include "Util/Services/Manager.h"

#include <epoxy/egl.h>

namespace {

using namespace DebugPages;
using namespace DebugWindowTest;

// The land point is the normalised screen position lifted onto y = 1.
struct ScreenLand : Display::LandPositionProvider {
    glm::vec3 landPosition(glm::vec2 p) override { return {p.x, 1.0f, p.y}; }
};

// Builds the debug controls on a real game window and a debug window with two probe pages, which
// record what reaches them. Tests feed events in through the application window's signals or by
// calling the controls directly.
class DebugControlsWithWindow : public KitWindowTest {
protected:
    static void SetUpTestSuite() {
        // A headless context an earlier suite of this program left current
        // would keep the window's own from being made current.
        if (EGLDisplay display = eglGetCurrentDisplay(); display != EGL_NO_DISPLAY)
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        KitWindowTest::SetUpTestSuite();
    }

    void SetUp() override {
        KitWindowTest::SetUp();
        // Without an application window nothing below is built; the pointers stay null and the
        // resets in TearDown do nothing.
        if (!appWindow)
            return;
        window = std::make_unique<Graphics::Window>(appWindow);
        debugWindow = std::make_unique<WindowWithProbes>(parts.registry, parts.components);
        // The toggle test relies on starting closed, because its first step expects the key
        // combination to open the window.
        debugWindow->setVisible(false);
        first = debugWindow->add("aaa");
        display = debugWindow->add<ProbeDisplayPage>("display");
        Controls::Debug::Targets targets;
        targets.placeAxis = [this](glm::vec3 at) { axes.push_back(at); };
        controls = std::make_unique<Controls::Debug>(*window, land, *debugWindow, std::move(targets));
    }
    void TearDown() override {
        // The controls were given references to both windows, so they go first; the rest follows
        // in reverse order of construction.
        controls.reset();
        debugWindow.reset();
        window.reset();
    }

    // Presses the keys in order, then lets them go.
    void chord(const std::vector<int>& codes) {
        // All keys go down before the first comes up, so the last one is pressed while the earlier
        // ones are still held.
        for (int code : codes) {
            Kit::KeyEvent down(appWindow.get(), code, 0, 0, 0);
            appWindow->getSignalKeyDown().emitEvent(down);
        }
        for (int code : codes) {
            Kit::KeyEvent up(appWindow.get(), code, 0, 0, 0);
            appWindow->getSignalKeyUp().emitEvent(up);
        }
    }

    WindowParts parts;
    ScreenLand land;
    std::unique_ptr<Graphics::Window> window;
    std::unique_ptr<WindowWithProbes> debugWindow;
    ProbePage* first = nullptr;
    ProbeDisplayPage* display = nullptr;
    std::unique_ptr<Controls::Debug> controls;
    std::vector<glm::vec3> axes;
};

TEST_F(DebugControlsWithWindow, CtrlBackquoteAloneTogglesTheWindowAndOpeningLeavesABreadcrumb) {
    TempFolder reports;
    Util::Sentry::instance().init({"", reports.path()});
    struct Step {
        const char* name;
        std::vector<int> keys;
        bool visible;
    };
    // Each step starts from what the one before left. From closed, the expected states run open,
    // open, open, closed, closed, open, so only the first and last steps open the window. That
    // gives the two breadcrumbs counted at the end.
    const Step steps[] = {
        {"open", {306, 96}, true},
        {"a third key held first", {97, 306, 96}, true},
        {"Shift held too", {304, 306, 96}, true},
        {"close", {306, 96}, false},
        {"a third key with the window closed", {306, 304, 96}, false},
        {"open again", {306, 96}, true},
    };
    for (const Step& step : steps) {
        chord(step.keys);
        EXPECT_EQ(debugWindow->isVisible(), step.visible) << step.name;
        // The page keeps a visible flag of its own, which must stay set even in the steps that
        // leave the window closed.
        EXPECT_TRUE(first->isVisible()) << step.name;
    }
    // The breadcrumbs are read out of this one captured event, so it has to come after the last
    // step.
    Util::Sentry::instance().captureException("check", "breadcrumbs");
    Util::Sentry::instance().close();
    const auto events = readReports(reports.path());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(countOf(events[0], "debug menu open"), 2u);
}

TEST_F(DebugControlsWithWindow, TheCursorAndFetchedDataReachEveryPage) {
    // The expected 0.25 and 0.5 fit a window of 400 by 300: 100 / 400 and 150 / 300.
    Kit::MouseEvent move(appWindow.get(), Kit::MouseEvent::NONE, {100, 150}, 0, 0, 0);
    EXPECT_FALSE(controls->mouseMove(move));
    // The response carries the controls' own id, and the 4 is what each page's rows must hold
    // after the step.
    controls->post(Simulation::Data::makeFetchResponse(*controls, controls->getId(), {"height", 1, {0, 0}}, 4,
                                                       nullptr, nullptr, 0));
    controls->step(frameTime);
    // The cast gives both elements one type; without it the type of the braced list could not be
    // deduced.
    for (ProbePage* page : {first, static_cast<ProbePage*>(display)}) {
        ASSERT_EQ(page->points.size(), 1u) << page->getName();
        EXPECT_FLOAT_EQ(page->points[0].x, 0.25f);
        EXPECT_FLOAT_EQ(page->points[0].z, 0.5f);
        EXPECT_EQ(page->rows, std::vector<int>{4}) << page->getName();
    }
}

TEST_F(DebugControlsWithWindow, TheDisplayPagesAxisRequestPlacesTheMarkerWithTheNextClick) {
    display->axisPlacementRequested.emit(true);
    EXPECT_TRUE(controls->isPicking());
    // In a window of 400 by 300, x becomes 200 / 400 = 0.5. The expected 0.75 is 1 - 75 / 300, so
    // the vertical position counts from the bottom.
    Kit::MouseEvent press(appWindow.get(), Kit::MouseEvent::LEFT, {200, 75}, 0, 0, 0);
    EXPECT_TRUE(controls->mouseDown(press));
    ASSERT_EQ(axes.size(), 1u);
    EXPECT_FLOAT_EQ(axes[0].x, 0.5f);
    EXPECT_FLOAT_EQ(axes[0].z, 0.75f);
    EXPECT_FALSE(controls->isPicking());
}

} // namespace
