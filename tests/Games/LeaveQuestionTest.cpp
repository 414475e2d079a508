// Leaving a world with changes no save holds: the pause menu's exit and the
// window's close ask first (save, leave without saving, cancel) and each
// answer does what it says; a world without such changes is left at once,
// and a save clears them. The real play mode on a quick start, driven
// through window events; the question is read with tesseract. Needs an X
// display (xvfb-run) and tesseract.
#include "SaveLoadSupport.h"

#include "Games/Components/GameUI/Component.h"
#include "Games/Components/GameUI/RainfallData.h"
#include "Games/Components/GameUI/Sidebar.h"
#include "Games/Components/GameUI/TemperatureData.h"
#include "Games/Components/LeaveQuestion/Component.h"
#include "Games/Components/PauseMenu/Component.h"
#include "Games/Components/Serialisation/Manager.h"
#include "Platform/Xaml/Controls.h"
#include "Simulation/Worlds/WorldEdit.h"
#include "Support/WaitUntil.h"

#include <filesystem>
#include <string>

namespace {

using namespace DefaultTest;
using namespace SaveLoadSupport;
using Games::Components::Serialisation::Manager;

// The real play mode with the runner's quit requests counted instead of
// served, so a scenario goes on after the game asked to end.
class LeaveHarness : public PageDriver<DefaultHarness> {
public:
    void request(int kind, Games::SwitchRequest request) override {
        if (kind == Games::Controller::requestQuit) {
            ++quitRequests;
            return;
        }
        PageDriver<DefaultHarness>::request(kind, std::move(request));
    }

    Manager& manager() { return component<Manager>(); }
    LeaveQuestion::Component& question() { return component<LeaveQuestion::Component>(); }
    bool playing() { return dynamic_cast<Games::Default*>(getGames().front().game.get()) != nullptr; }

    // A stroke of the raise brush over the middle of the window, once the
    // land under it is known.
    void strokeOfTheBrush() {
        auto& mode = play();
        framesUntil([&] { return mode.landPosition({0.5f, 0.5f}) != glm::vec3(0.0f); }, [&] { frames(1); });
        Simulation::Worlds::WorldEdit raise;
        raise.method = std::int32_t(Simulation::Worlds::EditMethod::Linear);
        raise.object = std::int32_t(Simulation::Worlds::EditObject::Dirt);
        mode.getWorldControls()->selectEdit(raise);
        holdMouse(playWindow / 2, 5);
        mode.getWorldControls()->clearEdit();
        frames(1);
    }

    // Escape unless the pause menu shows already, then a click on its exit.
    void exitThroughThePauseMenu() {
        if (play().getMode() != 2)
            pressEscape();
        settle();
        frames(3);
        auto* page = component<PauseMenu::Component>().getPage().page;
        auto* items = element<Xaml::ItemsControl>(page, "MenuItems");
        auto* exit = items ? dynamic_cast<Xaml::FrameworkElement*>(items->ContainerFromIndex(2)) : nullptr;
        RUNNER_CHECK(exit != nullptr);
        click(centreOf(exit));
        frames(3);
    }

    // The window closed as the player closes it: whether the game let it close.
    bool closeWindow() {
        bool allowed = false;
        Kit::ScopedConnection watch =
            getSignalShouldQuit().connect(-1, [&allowed](bool& proceed) { allowed = proceed; });
        getWindow()->getSignalClose().emit();
        frames(3);
        return allowed;
    }

    // Frames until the screens that fade out have gone (a bounded number).
    void settle() {
        auto& pause = component<PauseMenu::Component>();
        for (int frame = 0; frame < 120 && (pause.hidePending() || question().hidePending()); ++frame)
            frames(1);
    }

    // A click on one of the question's buttons.
    void answer(const char* button) {
        settle();
        click(centreOf(element(question().getPage().page, button)));
        frames(1);
    }

    // The question and its answers as the player reads them: the panel's
    // light text, then each gold button's dark one.
    std::string readQuestion() {
        auto* page = question().getPage().page;
        auto* panel = element(page, "QuestionPanel");
        if (!panel)
            return {};
        const Kit::Surface8u shot = capture(*getWindow());
        const Xaml::Rect r = onWindow(*panel);
        std::string read =
            HudTest::readText(shot, int(r.x), int(r.y), int(r.width), int(r.height)).value_or("") + "\n";
        for (const char* name : {"LeaveSaveButton", "LeaveDiscardButton", "LeaveCancelButton"})
            if (auto* button = element(page, name)) {
                const Xaml::Rect b = onWindow(*button);
                read += readDarkText(shot, int(b.x), int(b.y), int(b.width), int(b.height)).value_or("") +
                        "\n";
            }
        std::fprintf(stderr, "question read: %s\n", read.c_str());
        return read;
    }

    int quitRequests = 0;
};

[[noreturn]] void playQuickStart(std::function<void(LeaveHarness&)> scenario) {
    SaveLoadSupport::playQuickStart<LeaveHarness>(std::move(scenario));
}

struct Answer {
    const char* name;
    const char* button;
    // Saved under this name on the save page the answer opens; none: the
    // page is cancelled.
    const char* saveAs;
    bool leaves;
};

class LeaveQuestion : public RunnerTest, public ::testing::WithParamInterface<Answer> {};

TEST_P(LeaveQuestion, ExitAfterAnEditAsksAndTheAnswerDoesWhatItSays) {
    EXPECT_EXIT(playQuickStart([this](LeaveHarness& runner) {
                    const Answer& answer = GetParam();
                    const auto saves = userFolder() / "saves";
                    runner.strokeOfTheBrush();
                    RUNNER_CHECK(runner.play().getUnsavedEdits().any());
                    runner.exitThroughThePauseMenu();
                    RUNNER_CHECK(runner.playing());
                    RUNNER_CHECK(runner.play().getMode() == Games::Default::askingMode);
                    RUNNER_CHECK(runner.question().isVisible());
                    runner.frames(15);
                    runner.screenshot(std::string("leave_question_") + answer.name + ".png");
                    const std::string read = runner.readQuestion();
                    for (const char* words : {"Leave this world", "no save holds", "Save", "Leave without saving",
                                              "Cancel"})
                        RUNNER_CHECK(read.find(words) != std::string::npos);

                    runner.answer(answer.button);
                    if (std::string(answer.button) == "LeaveSaveButton") {
                        RUNNER_CHECK(runner.manager().getScreen() == Manager::Screen::Save);
                        runner.frames(3);
                        runner.screenshot(std::string("leave_question_save_page_") + answer.name + ".png");
                        if (answer.saveAs) {
                            runner.typeInto(runner.element(runner.manager().savePage(), "SaveFilename"),
                                            answer.saveAs);
                            runner.click(runner.centreOf(runner.element(runner.manager().savePage(), "SaveButton")));
                        } else {
                            runner.click(
                                runner.centreOf(runner.element(runner.manager().savePage(), "SaveCancelButton")));
                        }
                        runner.frames(2);
                        if (answer.saveAs)
                            RUNNER_CHECK(std::filesystem::exists(saves / (std::string(answer.saveAs) + ".dhs")));
                    }
                    runner.frames(3);
                    RUNNER_CHECK(runner.playing() == !answer.leaves);
                    RUNNER_CHECK(runner.quitRequests == 0);
                    if (!answer.leaves) {
                        auto& play = runner.play();
                        RUNNER_CHECK(play.getMode() != Games::Default::askingMode);
                        RUNNER_CHECK(!play.getLeaving().has_value());
                        RUNNER_CHECK(play.getUnsavedEdits().any());
                        runner.frames(15);
                        runner.screenshot(std::string("leave_question_stayed_") + answer.name + ".png");
                        // Asked again on the next exit: staying forgot nothing.
                        runner.exitThroughThePauseMenu();
                        RUNNER_CHECK(runner.play().getMode() == Games::Default::askingMode);
                    }
                }),
                ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Answers, LeaveQuestion,
                         ::testing::Values(Answer{"Cancel", "LeaveCancelButton", nullptr, false},
                                           Answer{"LeaveWithoutSaving", "LeaveDiscardButton", nullptr, true},
                                           Answer{"SaveThenLeave", "LeaveSaveButton", "kept", true},
                                           Answer{"SavePageCancelled", "LeaveSaveButton", nullptr, false}),
                         [](const ::testing::TestParamInfo<Answer>& info) { return std::string(info.param.name); });

// What the world is told from the brush and the world-settings panels is
// what a save keeps: each makes the exit ask; the world's own running does not.
struct WorldChange {
    const char* name;
    std::function<void(LeaveHarness&)> change;
    bool asks;
};

class WorldChanges : public RunnerTest, public ::testing::WithParamInterface<WorldChange> {};

TEST_P(WorldChanges, ExitAsksAfterEveryChangeASaveHolds) {
    EXPECT_EXIT(playQuickStart([this](LeaveHarness& runner) {
                    const WorldChange& row = GetParam();
                    row.change(runner);
                    runner.frames(2);
                    RUNNER_CHECK(runner.play().getUnsavedEdits().any() == row.asks);
                    runner.exitThroughThePauseMenu();
                    runner.frames(2);
                    RUNNER_CHECK(runner.playing() == row.asks);
                    if (row.asks)
                        RUNNER_CHECK(runner.play().getMode() == Games::Default::askingMode);
                }),
                ::testing::ExitedWithCode(0), "");
}

GameUI::Sidebar& sidebarOf(LeaveHarness& runner) { return *runner.component<GameUI::Component>().sidebar(); }

INSTANTIATE_TEST_SUITE_P(
    Changes, WorldChanges,
    ::testing::Values(
        WorldChange{"TheWorldRunningAlone", [](LeaveHarness& runner) { runner.frames(30); }, false},
        WorldChange{"BrushStroke", [](LeaveHarness& runner) { runner.strokeOfTheBrush(); }, true},
        WorldChange{"RainfallSeasonsFromThePanel",
                    [](LeaveHarness& runner) {
                        auto* rainfall = sidebarOf(runner).getRainfall();
                        RUNNER_CHECK(rainfall != nullptr);
                        rainfall->setAdvanced(true);
                        rainfall->setAdvanced(false);
                    },
                    true},
        WorldChange{"TemperatureCornerFromThePanel",
                    [](LeaveHarness& runner) { sidebarOf(runner).getTemperature()->setCorner(0, 25.0); }, true},
        WorldChange{"TemperatureVariationFromThePanel",
                    [](LeaveHarness& runner) { sidebarOf(runner).getTemperature()->setVariationAmount(30.0); }, true}),
    [](const ::testing::TestParamInfo<WorldChange>& info) { return std::string(info.param.name); });

class LeaveUnasked : public RunnerTest {};

// Without changes the exit leaves at once; a save made after a change
// clears it, so the next exit leaves at once as well.
TEST_F(LeaveUnasked, AWorldWithoutUnsavedChangesIsLeftAtOnce) {
    EXPECT_EXIT(playQuickStart([](LeaveHarness& runner) {
                    RUNNER_CHECK(!runner.play().getUnsavedEdits().any());
                    runner.strokeOfTheBrush();
                    runner.open(SidebarButton::SAVE);
                    runner.typeInto(runner.element(runner.manager().savePage(), "SaveFilename"), "clean");
                    runner.click(runner.centreOf(runner.element(runner.manager().savePage(), "SaveButton")));
                    runner.frames(3);
                    RUNNER_CHECK(!runner.play().getUnsavedEdits().any());
                    runner.exitThroughThePauseMenu();
                    runner.frames(2);
                    RUNNER_CHECK(!runner.playing());
                }),
                ::testing::ExitedWithCode(0), "");
}

// Closing the window over a changed world asks the same question; cancel
// keeps the game, leaving without saving ends it, and an unchanged world
// lets the window close.
TEST_F(LeaveUnasked, ClosingTheWindowOverUnsavedChangesAsksFirst) {
    EXPECT_EXIT(playQuickStart([](LeaveHarness& runner) {
                    runner.strokeOfTheBrush();
                    RUNNER_CHECK(!runner.closeWindow());
                    RUNNER_CHECK(runner.play().getMode() == Games::Default::askingMode);
                    RUNNER_CHECK(runner.play().getLeaving() == Games::Default::Leaving::Quit);
                    runner.frames(15);
                    runner.screenshot("leave_question_window_closed.png");
                    runner.answer("LeaveCancelButton");
                    RUNNER_CHECK(runner.play().getMode() == 1 && runner.quitRequests == 0);

                    RUNNER_CHECK(!runner.closeWindow());
                    runner.answer("LeaveDiscardButton");
                    RUNNER_CHECK(runner.quitRequests == 1);
                }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(LeaveUnasked, AnUnchangedWorldLetsTheWindowClose) {
    EXPECT_EXIT(playQuickStart([](LeaveHarness& runner) {
                    // The close starts the quit watchdog; the run ends on its own well within this.
                    Games::Runner::setQuitWatchdogDelayForTests(std::chrono::seconds(120));
                    runner.frames(3);
                    RUNNER_CHECK(runner.closeWindow());
                    RUNNER_CHECK(runner.play().getMode() == 1 && runner.quitRequests == 0);
                }),
                ::testing::ExitedWithCode(0), "");
}

} // namespace
