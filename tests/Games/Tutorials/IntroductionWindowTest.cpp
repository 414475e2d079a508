// The introduction played through in the real play mode, step by step, with
// the input each step's text names delivered as window events: a step that
// names a button the game does not act on never ends, and the player is
// stuck. Also where the box sits against the rainfall legend.
// Screenshots: build/screenshots/introduction_*.png. Needs an X display
// (xvfb-run).
#include "../DefaultHarness.h"
#include "Games/Components/GameUI/SidebarToggleButton.h"
#include "Games/Components/Tutorials/Introduction.h"
#include "Games/Components/Tutorials/Manager.h"
#include "Graphics/GUI/DHNoesis/Elements/TutorialNotification.h"
#include "Graphics/GUI/DHNoesis/Localisation.h"

using namespace RunnerHarness;
using namespace DefaultTest;
namespace Tutorials = Games::Components::Tutorials;
using GameUI::SidebarButton;

namespace {

class IntroductionInPlay : public RunnerTest {};

// What the player does for one step, as its text tells them.
enum class Input {
    next,        // the box's Next button
    wheelUp,     // the mouse wheel rolled forward over the land
    wheelDown,   // and back
    holdKey,     // a key held down
    leftDrag,    // the left button held and the mouse dragged over the land
    sidebar,     // a sidebar button clicked
    holdLeft,    // the left button held over the land
    shiftWheel,  // the wheel rolled with Shift held
    holdRight,   // the right button held over the land
    erosion,     // an erosion speed clicked on the toolbar
    speed,       // a simulation speed clicked on the toolbar
};

struct Step {
    const char* text;
    Input input;
    int key = 0;
    SidebarButton button = SidebarButton::EDIT;
    // The list entry clicked for a toolbar input.
    int entry = 0;
    // Words the step's text must hold for the input to be the one it names.
    const char* names = "";
};

class Player {
public:
    explicit Player(DefaultHarness& runner) : runner(runner), window(*runner.getWindow()) {}

    Tutorials::Tutorial* tutorial() { return runner.play().getRegistry().get<Tutorials::Manager>().getTutorial(); }

    GameUI::GameGUIView& hud() { return *runner.component<GameUI::Component>().getView(); }

    glm::ivec2 land() const { return {playWindow.x / 2, playWindow.y * 2 / 5}; }

    void mouse(Kit::EventSignal<Kit::MouseEvent&>& signal, int button, glm::ivec2 at, unsigned modifiers,
               float wheel = 0.0f) {
        Kit::MouseEvent event(&window, button, at, modifiers, wheel, 0);
        signal.emitEvent(event);
    }

    void key(bool down, int code, unsigned modifiers = 0) {
        Kit::KeyEvent event(&window, code, 0, modifiers, 0);
        (down ? window.getSignalKeyDown() : window.getSignalKeyUp()).emitEvent(event);
    }

    // One round of the step's input; the step is checked after each.
    void act(const Step& step) {
        switch (step.input) {
        case Input::next: {
            auto& box = hud().findTutorialNotification();
            runner.click(runner.centreOf(box.FindName<Xaml::FrameworkElement>("NextButton")));
            runner.frames(2);
            break;
        }
        case Input::wheelUp:
        case Input::wheelDown:
            mouse(window.getSignalMouseMove(), 0, land(), 0);
            mouse(window.getSignalMouseWheel(), 0, land(), 0, step.input == Input::wheelUp ? 1.0f : -1.0f);
            runner.frames(1);
            break;
        case Input::holdKey:
            runner.holdKey(step.key, 10);
            break;
        case Input::leftDrag: {
            const glm::ivec2 from = land();
            mouse(window.getSignalMouseMove(), 0, from, 0);
            mouse(window.getSignalMouseDown(), Kit::MouseEvent::LEFT, from, Kit::LEFT_DOWN);
            for (int i = 1; i <= 10; ++i) {
                mouse(window.getSignalMouseDrag(), Kit::MouseEvent::LEFT, from + glm::ivec2(i * 4, i * 2),
                      Kit::LEFT_DOWN);
                runner.frames(1);
            }
            mouse(window.getSignalMouseUp(), Kit::MouseEvent::LEFT, from + glm::ivec2(40, 20), 0);
            runner.frames(1);
            break;
        }
        case Input::sidebar:
            runner.click(sidebarButton(step.button));
            runner.frames(2);
            break;
        case Input::holdLeft:
        case Input::holdRight: {
            const bool left = step.input == Input::holdLeft;
            const int button = left ? Kit::MouseEvent::LEFT : Kit::MouseEvent::RIGHT;
            const unsigned held = left ? Kit::LEFT_DOWN : Kit::RIGHT_DOWN;
            mouse(window.getSignalMouseMove(), 0, land(), 0);
            mouse(window.getSignalMouseDown(), button, land(), held);
            runner.frames(10);
            mouse(window.getSignalMouseUp(), button, land(), 0);
            runner.frames(1);
            break;
        }
        case Input::shiftWheel:
            key(true, 304, Kit::SHIFT_DOWN);
            mouse(window.getSignalMouseMove(), 0, land(), Kit::SHIFT_DOWN);
            mouse(window.getSignalMouseWheel(), 0, land(), Kit::SHIFT_DOWN, 1.0f);
            runner.frames(1);
            key(false, 304);
            break;
        case Input::erosion:
        case Input::speed: {
            auto* list = hud().FindName<Xaml::ItemsControl>(step.input == Input::erosion ? "ErosionListBox"
                                                                                          : "SpeedListBox");
            auto* item = list ? dynamic_cast<Xaml::FrameworkElement*>(list->ContainerFromIndex(step.entry)) : nullptr;
            runner.click(runner.centreOf(item));
            runner.frames(2);
            break;
        }
        }
    }

    glm::ivec2 sidebarButton(SidebarButton id) {
        auto* item = runner.component<GameUI::Component>().sidebar()->findItem(id);
        auto* button = item ? find(&hud(), item) : nullptr;
        return button && button->GetIsVisible() ? runner.centreOf(button) : glm::ivec2{-1, -1};
    }

private:
    GameUI::SidebarToggleButton* find(Xaml::UIElement* element, GameUI::SidebarItem* item) {
        if (auto* button = dynamic_cast<GameUI::SidebarToggleButton*>(element);
            button && button->GetDataContext() == item)
            return button;
        for (int i = 0; i < element->GetVisualChildrenCount(); ++i)
            if (auto* found = find(element->GetVisualChild(i), item))
                return found;
        return nullptr;
    }

    DefaultHarness& runner;
    Kit::Window& window;
};

bool overlaps(const Xaml::Rect& a, const Xaml::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The introduction's steps in order, each with the input its text names.
const std::vector<Step>& introductionSteps() {
    static const std::vector<Step> steps = {
        {"tutorial_intro_welcome", Input::next},
        {"tutorial_intro_zoom_in", Input::wheelUp, 0, {}, 0, "wheel forward"},
        {"tutorial_intro_zoom_out", Input::wheelDown, 0, {}, 0, "wheel back"},
        {"tutorial_intro_pan_w", Input::holdKey, 'w', {}, 0, "W"},
        {"tutorial_intro_pan_s", Input::holdKey, 's', {}, 0, "S"},
        {"tutorial_intro_pan_a", Input::holdKey, 'a', {}, 0, "A"},
        {"tutorial_intro_pan_d", Input::holdKey, 'd', {}, 0, "D"},
        {"tutorial_intro_mouse_pan", Input::leftDrag, 0, {}, 0, "left mouse button and drag"},
        {"tutorial_intro_rotate_left", Input::holdKey, 'q', {}, 0, "Q"},
        {"tutorial_intro_rotate_right", Input::holdKey, 'e', {}, 0, "E"},
        {"tutorial_intro_add_land", Input::sidebar, 0, SidebarButton::EDIT, 0, "edit tools"},
        {"tutorial_intro_add_dirt", Input::holdLeft, 0, {}, 0, "left mouse button"},
        {"tutorial_intro_change_size", Input::shiftWheel, 0, {}, 0, "Shift and roll the mouse wheel"},
        {"tutorial_intro_remove_dirt", Input::holdRight, 0, {}, 0, "right mouse button"},
        {"tutorial_intro_switch_material", Input::sidebar, 0, SidebarButton::EDIT_MATERIAL, 0, "materials"},
        {"tutorial_intro_material_properties", Input::sidebar, 0, SidebarButton::EDIT_IGNEOUS, 0, "igneous"},
        {"tutorial_intro_add_igneous", Input::holdLeft, 0, {}, 0, "Raise"},
        {"tutorial_intro_erosion_speed", Input::erosion, 0, {}, 3, "speed"},
        {"tutorial_intro_fast_forward", Input::speed, 0, {}, 3, "Speed the simulation up"},
        {"tutorial_intro_speed_hotkeys", Input::next},
        {"tutorial_intro_pause", Input::speed, 0, {}, 0, "Pause"},
        {"tutorial_intro_unpause", Input::speed, 0, {}, 1, "run"},
        {"tutorial_intro_auto_pause", Input::next},
        {"tutorial_intro_conclusion", Input::next},
    };
    return steps;
}

// The first of the steps that use the edit tools: the camera's steps before
// it and the tools' and speeds' steps from it are played in tests of their
// own, each a few minutes of frames on a loaded machine.
constexpr size_t firstToolStep = 10;

// A new sandbox world with the introduction shown, at step `from` (the
// tutorial's own advance over the steps before it), then steps [from, to)
// played through their inputs; true when each ended by its input.
bool playSteps(DefaultHarness& runner, size_t from, size_t to) {
    Util::Config::instance().setBool("tutorial_visible", true);
    runner.enter("default", {128, 128});
    runner.frames(20);
    Player player(runner);
    const std::vector<Step>& steps = introductionSteps();
    auto& words = Graphics::GUI::DHNoesis::Localisation::instance();
    auto* first = player.tutorial();
    RUNNER_CHECK(dynamic_cast<const Tutorials::Introduction*>(first) != nullptr);
    if (!first)
        return false;
    RUNNER_CHECK(first->getSteps().size() == steps.size());
    while (first->getCurrent() < static_cast<int>(from) && !first->isFinished())
        first->advance();
    if (from > 0)
        runner.frames(3);
    // The manager ends a finished tutorial and lets it go:
    // it is looked up afresh after every round.
    const auto at = [&](size_t index) {
        const auto* tutorial = player.tutorial();
        return tutorial && !tutorial->isFinished() && tutorial->getCurrent() == static_cast<int>(index);
    };
    for (size_t index = from; index < to && index < steps.size() && index < first->getSteps().size(); ++index) {
        const Step& step = steps[index];
        RUNNER_CHECK(player.tutorial()->getSteps()[index].textKey == step.text);
        const std::string text = words.translate(step.text);
        if (text.find(step.names) == std::string::npos)
            std::fprintf(stderr, "%s says \"%s\", not \"%s\"\n", step.text, text.c_str(), step.names);
        RUNNER_CHECK(text.find(step.names) != std::string::npos);
        if (!at(index))
            std::fprintf(stderr, "%s is not shown: the tutorial is at step %d\n", step.text,
                         player.tutorial() ? player.tutorial()->getCurrent() : -1);
        RUNNER_CHECK(at(index));
        if (index == 1)
            runner.screenshot("introduction_zoom.png");
        // The speed steps are played with the whole valley in
        // view: close up the game holds still (and says so),
        // which is not what these steps teach.
        auto* toolbar = player.hud().getData().getToolbar();
        for (int notch = 0; step.input == Input::speed && toolbar->isPauseForced() && notch < 60; ++notch)
            player.act({"", Input::wheelDown});
        if (step.input == Input::speed)
            RUNNER_CHECK(!toolbar->isPauseForced());
        // Progress steps fill over many rounds; a step that the
        // input does not reach stays where it is.
        int rounds = 0;
        while (at(index) && rounds < 120) {
            player.act(step);
            ++rounds;
        }
        if (at(index)) {
            std::fprintf(stderr, "%s did not end after %d rounds of its input\n", step.text, rounds);
            RUNNER_CHECK(!at(index));
            return false;
        }
        runner.frames(3);
    }
    return true;
}

} // namespace

TEST_F(IntroductionInPlay, EveryCameraStepEndsByTheInputItsTextNames) {
    EXPECT_EXIT(playDefault([](DefaultHarness& runner) {
                    if (!playSteps(runner, 0, firstToolStep))
                        return;
                    auto& tutorials = runner.play().getRegistry().get<Tutorials::Manager>();
                    RUNNER_CHECK(tutorials.getTutorial() &&
                                 tutorials.getTutorial()->getCurrent() == static_cast<int>(firstToolStep));
                }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(IntroductionInPlay, EveryToolAndSpeedStepEndsByTheInputItsTextNamesAndTheLastEndsTheIntroduction) {
    EXPECT_EXIT(playDefault([](DefaultHarness& runner) {
                    if (!playSteps(runner, firstToolStep, introductionSteps().size()))
                        return;
                    RUNNER_CHECK(runner.play().getRegistry().get<Tutorials::Manager>().getTutorial() == nullptr);
                    RUNNER_CHECK(!Util::Config::instance().getBool("tutorial_visible", true));
                }),
                ::testing::ExitedWithCode(0), "");
}

// The box at the bottom centre and the legend beside the rainfall panel
// never share a pixel, at the smallest window the game is played in and a
// common one.
TEST_F(IntroductionInPlay, TheBoxLeavesTheRainfallLegendClear) {
    EXPECT_EXIT(playDefault([](DefaultHarness& runner) {
                    Util::Config::instance().setBool("tutorial_visible", true);
                    runner.enter();
                    runner.frames(20);
                    Player player(runner);
                    runner.click(player.sidebarButton(SidebarButton::SETTINGS));
                    runner.frames(2);
                    runner.click(player.sidebarButton(SidebarButton::SETTINGS_RAINFALL));
                    runner.frames(30);
                    auto& hud = player.hud();
                    auto* legend = hud.FindName<Xaml::FrameworkElement>("RainfallLegend");
                    auto* box = hud.findTutorialNotification().FindName<Xaml::FrameworkElement>("Frame");
                    RUNNER_CHECK(legend && legend->GetVisibility() == Xaml::Visibility::Visible);
                    RUNNER_CHECK(box && box->GetIsVisible());
                    runner.screenshot("introduction_with_rainfall_legend.png");
                    if (legend && box) {
                        const Xaml::Rect a = legend->GetViewBounds(), b = box->GetViewBounds();
                        if (overlaps(a, b))
                            std::fprintf(stderr, "legend %g,%g %gx%g, box %g,%g %gx%g\n", a.x, a.y, a.width, a.height,
                                         b.x, b.y, b.width, b.height);
                        RUNNER_CHECK(!overlaps(a, b));
                    }
                }),
                ::testing::ExitedWithCode(0), "");
}

// Close to the land the view holds the world ("Paused by the view"), and a
// click on a speed is refused. Each click, through the real toolbar, ends at
// most the one step it answers: the refused run must not come back the next
// frame as a pause the player never asked for.
TEST_F(IntroductionInPlay, ASpeedClickedWhileTheViewHoldsTheWorldEndsNoMoreThanItsOwnStep) {
    EXPECT_EXIT(playDefault([](DefaultHarness& runner) {
                    Util::Config::instance().setBool("tutorial_visible", true);
                    runner.enter("default", {128, 128});
                    runner.frames(20);
                    Player player(runner);
                    auto* toolbar = player.hud().getData().getToolbar();
                    for (int notch = 0; !toolbar->isPauseForced() && notch < 60; ++notch)
                        player.act({"", Input::wheelUp});
                    RUNNER_CHECK(toolbar->isPauseForced());
                    auto* tutorial = player.tutorial();
                    RUNNER_CHECK(tutorial != nullptr);
                    if (!tutorial)
                        return;
                    while (tutorial->getCurrent() < 18)
                        tutorial->advance();
                    runner.frames(2);
                    struct Case {
                        const char* step;
                        int entry;
                        int after;
                    };
                    const Case cases[] = {
                        {"tutorial_intro_fast_forward", 3, 19},
                        {"tutorial_intro_speed_hotkeys", 2, 20},
                        // The pause step asks for a pause: a refused run is not one.
                        {"tutorial_intro_pause", 1, 20},
                    };
                    const auto& world = *runner.play().getWorld();
                    for (const Case& c : cases) {
                        RUNNER_CHECK(tutorial->getSteps()[tutorial->getCurrent()].textKey == c.step);
                        player.act({"", Input::speed, 0, {}, c.entry});
                        runner.frames(3);
                        if (tutorial->getCurrent() != c.after)
                            std::fprintf(stderr, "%s: a click on speed %d left the tutorial at step %d, not %d\n",
                                         c.step, c.entry, tutorial->getCurrent(), c.after);
                        RUNNER_CHECK(tutorial->getCurrent() == c.after);
                        RUNNER_CHECK(world.isPaused() && toolbar->isPauseForced());
                        RUNNER_CHECK(toolbar->getSpeedSelected() == 0);
                    }
                    runner.screenshot("introduction_speed_refused_while_held.png");
                }),
                ::testing::ExitedWithCode(0), "");
}
