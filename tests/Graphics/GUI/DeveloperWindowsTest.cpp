/*
 * Draws the developer windows in a test ImGui context and runs the operations that make the
 * program fail on purpose. The window tests go through draw, render and new frame, because the
 * frame graph and the alert carry values over from earlier draws. The failing operations run in a
 * forked child, whose exit code and report files the parent then examines.
 */
#include "Graphics/GUI/ImGui/TestContext.h"
#include "Graphics/GUI/Interfaces/Alert.h"
#include "Graphics/GUI/Interfaces/Debug/TestOperations.h"
#include "Graphics/GUI/Interfaces/FPSInterface.h"
#include "Support/GLTest.h"
#include "Support/Reports.h"
#include "Support/TempFolder.h"
#include "Util/OS.h"
#include "Util/Sentry.h"

#include <imgui_internal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

namespace {

const auto frameTime = Simulation::Data::TimeElapsed::fixedFrame();

using DeveloperWindowsTest = GLTest;

TEST_F(DeveloperWindowsTest, TheFrameGraphKeepsTheLast61FrameTimesNewestFirst) {
    auto context = makeTestContext({640, 480});
    Graphics::GUI::Interfaces::FPSInterface fps;
    for (int frame = 1; frame <= 100; ++frame) {
        // Frames last 1 to 100 ms, so a time names its frame. The newest 61 run from 100 down to
        // 100 - 60 = 40.
        ImGui::GetIO().DeltaTime = float(frame) / 1000.0f;
        fps.drawTree({640, 480}, frameTime);
        context->render();
        context->newFrame();
    }
    ASSERT_EQ(fps.getFrameTimes().size(), 61u);
    EXPECT_NEAR(fps.getFrameTimes().front(), 100.0f, 1e-3f);
    EXPECT_NEAR(fps.getFrameTimes().back(), 40.0f, 1e-3f);
}

TEST_F(DeveloperWindowsTest, TheFigureTurnsRedAt58FramesASecondAndGreenAbove) {
    auto context = makeTestContext({640, 480});
    Graphics::GUI::Interfaces::FPSInterface fps;
    // Slow and fast steps alternate, so the colour has to change at each one. 58 itself is still
    // red, 58.5 no longer.
    struct Step {
        float fps;
        bool red;
    };
    // Each slow step waits past the 2 ms the figure allows since the last fast frame.
    for (const Step& step : {Step{58.0f, true}, Step{58.5f, false}, Step{57.0f, true}, Step{60.0f, false}}) {
        fps.setFps(step.fps);
        if (step.red)
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        fps.drawTree({640, 480}, frameTime);
        // Only full red without green counts as red; alpha and blue are not looked at.
        EXPECT_EQ(fps.getColour().x == 1.0f && fps.getColour().y == 0.0f, step.red) << step.fps;
    }
    context->render();
}

// ImGui returns null for a name it has not seen, so the window must have been drawn before this is
// called.
ImVec2 positionOf(const char* name) { return ImGui::FindWindowByName(name)->Pos; }

TEST_F(DeveloperWindowsTest, TheAlertIsCentredOnTheSizeItHadWhenLastDrawn) {
    auto context = makeTestContext({800, 600}, {13.0f, 18.0f});
    // This size is shared by all alerts. Setting it makes the first position predictable: (800 -
    // 400) / 2 = 200 across and (600 - 200) / 2 = 200 down.
    Graphics::GUI::Interfaces::Alert::lastAlertSize() = ImVec2(400, 200);
    Graphics::GUI::Interfaces::Alert alert("serialisation_alert"), second("second_alert");
    // A format directive in the text must reach the screen as it is.
    alert.message = "Saved 100% of %s %d";
    second.message = "short";

    alert.drawTree({800, 600}, frameTime);
    EXPECT_EQ(positionOf("serialisation_alert").x, 200.0f);
    EXPECT_EQ(positionOf("serialisation_alert").y, 200.0f);
    const ImVec2 first = Graphics::GUI::Interfaces::Alert::lastAlertSize();

    // Drawn in the same frame, the second alert is placed with the first one's size.
    second.drawTree({800, 600}, frameTime);
    EXPECT_EQ(positionOf("second_alert").x, 400.0f - std::trunc(first.x * 0.5f));
    context->render();
    context->newFrame();

    // Copied before the next draw, which replaces the shared size with a new one.
    const ImVec2 last = Graphics::GUI::Interfaces::Alert::lastAlertSize();
    alert.drawTree({800, 600}, frameTime);
    EXPECT_EQ(positionOf("serialisation_alert").x, 400.0f - std::trunc(last.x * 0.5f));
    EXPECT_EQ(positionOf("serialisation_alert").y, 300.0f - std::trunc(last.y * 0.5f));
    context->render();

    // Once the window has settled on its size, it fits the text as written, with its margins.
    for (int frame = 0; frame < 4; ++frame) {
        context->newFrame();
        alert.drawTree({800, 600}, frameTime);
        context->render();
    }
    context->newFrame();
    // Text is measured in the current font, so the font has to be pushed first. CalcTextSize does
    // not expand directives, so the percent signs count as written.
    ImGui::PushFont(context->getFont("HelveticaNeueMed", 18));
    const float textWidth = ImGui::CalcTextSize(alert.message.c_str()).x;
    ImGui::PopFont();
    EXPECT_NEAR(Graphics::GUI::Interfaces::Alert::lastAlertSize().x, textWidth + 24.0f, 1.0f);
    context->render();
}

// Runs the body in a child under the crash path, reporting into the folder;
// the child's exit code, or -1 when it did not exit.
int runInChild(const std::filesystem::path& reports, const std::function<void()>& body) {
    const pid_t child = fork();
    if (child == 0) {
        Util::Sentry::instance().init({"", reports});
        Util::OS::runProtected(body);
        // Reached only when the body returns normally. _Exit skips the exit handlers and static
        // destructors that the child inherited from the test process.
        std::_Exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DeveloperTestOperations, EachLeavesOneFatalReport) {
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer takes the fault signal for itself";
#endif
    struct Case {
        const char* name;
        std::function<void()> body;
        const char* reported;
    };
    const Case cases[] = {
        {"test exception", [] { Graphics::GUI::Interfaces::Debug::throwTestException(); },
         "This is a test exception"},
        {"crash test", [] { Graphics::GUI::Interfaces::Debug::crashTest(); }, "\"level\":\"fatal\""},
    };
    for (const Case& c : cases) {
        TempFolder reports;
        // Code 1 has to come from the crash path: a body that returned would give 0, and a child
        // killed by a signal -1.
        EXPECT_EQ(runInChild(reports.path(), c.body), 1) << c.name;
        const auto events = readReports(reports.path());
        ASSERT_EQ(events.size(), 1u) << c.name;
        EXPECT_TRUE(contains(events[0], "\"level\":\"fatal\"")) << c.name;
        EXPECT_TRUE(contains(events[0], c.reported)) << c.name;
    }
}

TEST(DeveloperTestOperations, MemoryFiguresAreInGibibytes) {
    auto& registry = Graphics::GUI::Interfaces::Debug::trackedMemory();
    // 2^29 bytes are half of 2^30, hence 0.5. The exact figure holds only while nothing else is
    // entered in the registry.
    registry.bytes["test block"] = int64_t(1) << 29;
    const auto usage = Graphics::GUI::Interfaces::Debug::memoryUsage(registry);
    // The registry outlives this test, so the entry is taken out again once the usage has been
    // computed.
    registry.bytes.erase("test block");
    EXPECT_DOUBLE_EQ(usage.tracked, 0.5);
    EXPECT_GT(usage.globalPhysical, usage.totalUsed);
    EXPECT_GT(usage.totalUsed, 0.0);
}

} // namespace
