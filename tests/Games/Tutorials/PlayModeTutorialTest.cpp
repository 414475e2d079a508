// Which tutorial the play mode starts: a scenario's own, else in the sandbox
// the introduction until one tutorial has been completed.
// Needs an X display (xvfb-run).
#include "../DefaultHarness.h"
#include "Games/Components/Tutorials/Introduction.h"
#include "Games/Components/Tutorials/Manager.h"
#include "Games/Components/Tutorials/Snowy.h"

using namespace RunnerHarness;
using namespace DefaultTest;
namespace Tutorials = Games::Components::Tutorials;

namespace {

class PlayModeTutorial : public RunnerTest {};

struct Case {
    const char* name;
    bool tutorialVisible;
    // Two levels of optional keep three situations apart: an empty outer value means sandbox, a
    // filled outer with an empty inner means a scenario that names no tutorial, and both filled
    // means a scenario that names one.
    std::optional<std::optional<std::string>> scenarioTutorial;
    // "introduction", "snowy" or "" for none.
    const char* started;
};

// With no tutorial running the pointer is null; both casts then give null too, so the last line
// returns the empty string that the cases use for none.
std::string runningTutorial(DefaultHarness& runner) {
    auto* tutorial = runner.play().getRegistry().get<Tutorials::Manager>().getTutorial();
    if (dynamic_cast<Tutorials::Introduction*>(tutorial))
        return "introduction";
    if (dynamic_cast<Tutorials::Snowy*>(tutorial))
        return "snowy";
    return tutorial ? "another" : "";
}

} // namespace

TEST_F(PlayModeTutorial, TheScenarioChoosesElseTheSandboxShowsTheIntroductionOnce) {
    // The lambda runs in the death test's child process, and the test passes when that child exits
    // with code 0.
    EXPECT_EXIT(playDefault([](DefaultHarness& runner) {
                    const std::vector<Case> cases = {
                        {"sandbox, first game", true, std::nullopt, "introduction"},
                        {"sandbox, after a tutorial", false, std::nullopt, ""},
                        {"scenario with its tutorial", false, std::optional<std::string>("snowy"), "snowy"},
                        {"scenario without one", true, std::optional<std::string>(), ""},
                    };
                    for (const auto& c : cases) {
                        // Set for each case, because the config is one shared instance and would
                        // otherwise carry the previous case's value over.
                        Util::Config::instance().setBool("tutorial_visible", c.tutorialVisible);
                        auto data = std::make_shared<GameData>();
                        data->world = DefaultHarness::makeWorld({64, 64});
                        // Tests the outer optional only, so "scenario without one" still gets a
                        // scenario, with an empty tutorialName.
                        if (c.scenarioTutorial) {
                            data->scenario.emplace();
                            data->scenario->id = "fjords";
                            data->scenario->tutorialName = *c.scenarioTutorial;
                        }
                        runner.request(Games::Controller::requestSwitch, {std::move(data), "default", Util::Time()});
                        runner.update();
                        runner.frames(2);
                        const std::string started = runningTutorial(runner);
                        // Printed before the check, whose expression is the same for all four
                        // cases and would not tell which one failed.
                        if (started != c.started)
                            std::fprintf(stderr, "%s: started '%s'\n", c.name, started.c_str());
                        RUNNER_CHECK(started == c.started);
                        // Leaves for the startup mode with no game data, so the next case enters
                        // the play mode afresh instead of switching from a running game.
                        runner.request(Games::Controller::requestSwitch, {nullptr, "startup", Util::Time()});
                        runner.update();
                    }
                }),
                ::testing::ExitedWithCode(0), "");
}
