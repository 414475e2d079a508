// The save page's name box in the real play mode, driven by key events as
// the window delivers them: Ctrl+A selects the whole name, so the next key
// typed (or Backspace) replaces it. Needs an X display (xvfb-run).
#include "DefaultHarness.h"
#include "SaveLoadSupport.h"

#include "Games/Components/Serialisation/Manager.h"
#include "Games/Components/Serialisation/Save/GUIView.h"
#include "Platform/Kit/KeyCodes.h"
#include "Platform/Xaml/TextBox.h"

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace DefaultTest;
using namespace SaveLoadSupport;
using Games::Components::Serialisation::Manager;

// Types "alpha" into the save page's name box and plays short key sequences on it, checking the
// file name that results. The harness turns each step into a key event on the window's own
// signals, so the keys take the route of real ones. The test keeps track of which modifiers are
// held and passes that state with each event. A frame runs after each step, and the name is then
// read from the page's save data, not from the box.
class NameHarness : public PageDriver<DefaultHarness> {
public:
    // Goes through the play mode's components and returns the first that is a Manager. It throws
    // when there is none, so callers can use the reference without a null check.
    Manager& manager() {
        for (const auto& component : play().getComponents())
            if (auto* found = dynamic_cast<Manager*>(component.get()))
                return *found;
        throw std::logic_error("the play mode has no save manager");
    }

    // One key going down or up, with the modifiers the window reports while
    // Ctrl is held. A letter typed with Ctrl held brings no character, as
    // the window's text input leaves control characters out.
    void key(int code, bool down, bool ctrlHeld, char32_t character = 0) {
        // Ctrl is the one modifier put into the event. The character defaults to 0, so releases
        // and keys such as Backspace carry no text.
        Kit::KeyEvent event(getWindow().get(), code, character, ctrlHeld ? Kit::CTRL_DOWN : 0u, 0);
        (down ? getWindow()->getSignalKeyDown() : getWindow()->getSignalKeyUp()).emitEvent(event);
    }
};

// Does not return: the scenario ends with the process exiting, which is what EXPECT_EXIT waits for
// in its child.
[[noreturn]] void playNames(std::function<void(NameHarness&)> scenario) {
    SaveLoadSupport::playQuickStart<NameHarness>(std::move(scenario));
}

class NameField : public RunnerTest {};

// What the player presses after typing "alpha" into the box.
enum class Step { CtrlDown, CtrlUp, ShiftDown, ShiftUp, A, Z, Backspace };

// One key sequence and the whole name it must leave. The ctrl field holds the key code that both
// the CtrlDown and CtrlUp steps send, so left and right Ctrl can share the same steps.
struct Case {
    const char* what;
    int ctrl;
    std::vector<Step> steps;
    const char* expected;
};

TEST_F(NameField, CtrlASelectsTheWholeNameSoTheNextKeyReplacesIt) {
    EXPECT_EXIT(playNames([](NameHarness& runner) {
                    runner.open(SidebarButton::SAVE);
                    RUNNER_CHECK(runner.manager().getScreen() == Manager::Screen::Save);
                    auto* page = runner.manager().savePage();
                    auto* box = runner.element<Xaml::TextBox>(page, "SaveFilename");
                    RUNNER_CHECK(box != nullptr);
                    // The name is read from the page's save data, so a match shows that the edit
                    // got past the text box.
                    auto& panel = page->getData().save();
                    using S = Step;
                    // The cases run one after another on the same box. In the last one the letters
                    // are appended, "alpha" + "a" + "z" giving "alphaaz", because Ctrl is already
                    // up when the a goes down.
                    const Case cases[] = {
                        {"left Ctrl+A, then a letter", Kit::Key::LCTRL,
                         {S::CtrlDown, S::A, S::CtrlUp, S::Z}, "z"},
                        {"right Ctrl+A, then a letter", Kit::Key::RCTRL,
                         {S::CtrlDown, S::A, S::CtrlUp, S::Z}, "z"},
                        {"Ctrl+A, then Backspace", Kit::Key::LCTRL,
                         {S::CtrlDown, S::A, S::CtrlUp, S::Backspace}, ""},
                        {"Ctrl+A, then Shift and a capital", Kit::Key::LCTRL,
                         {S::CtrlDown, S::A, S::CtrlUp, S::ShiftDown, S::Z, S::ShiftUp}, "Z"},
                        // Once Ctrl is let go, "a" types itself again.
                        {"Ctrl let go before the a", Kit::Key::LCTRL,
                         {S::CtrlDown, S::CtrlUp, S::A, S::Z}, "alphaaz"},
                    };
                    for (const Case& c : cases) {
                        runner.typeInto(box, "alpha");
                        // The previous case left its own text, such as "z", in the box. Unless the
                        // name is exactly "alpha" again, the result below would say nothing about
                        // this case.
                        RUNNER_CHECK(panel.filename() == "alpha");
                        // Modifier state for this case alone; both start released.
                        bool held = false, shifted = false;
                        for (Step step : c.steps) {
                            switch (step) {
                            case S::CtrlDown:
                                // Set before the event, so the press of Ctrl itself already
                                // reports the modifier. The release below still reports it, and
                                // the flag is cleared afterwards.
                                held = true;
                                runner.key(c.ctrl, true, held);
                                break;
                            case S::CtrlUp:
                                runner.key(c.ctrl, false, held);
                                held = false;
                                break;
                            case S::ShiftDown:
                                shifted = true;
                                runner.key(Kit::Key::LSHIFT, true, held);
                                break;
                            case S::ShiftUp:
                                runner.key(Kit::Key::LSHIFT, false, held);
                                shifted = false;
                                break;
                            case S::A:
                                // With Ctrl held the key comes without a character; otherwise it
                                // brings 'a' and types itself.
                                runner.key('a', true, held, held ? 0 : U'a');
                                runner.key('a', false, held);
                                break;
                            case S::Z:
                                // Ctrl is tested first, so it suppresses the character whatever
                                // Shift does. Shift is not in the event's modifiers; it shows as
                                // the capital letter: released gives 'z', held gives 'Z'.
                                runner.key('z', true, held, held ? 0 : shifted ? U'Z' : U'z');
                                runner.key('z', false, held);
                                break;
                            case S::Backspace:
                                runner.key(Kit::Key::BACKSPACE, true, held);
                                runner.key(Kit::Key::BACKSPACE, false, held);
                                break;
                            }
                            // A frame between steps lets the page take in one key before the next
                            // arrives.
                            runner.frames(1);
                        }
                        // The address tells the first case apart, so a single picture is written
                        // for the whole table.
                        if (&c == &cases[0])
                            runner.screenshot("save_name_replaced_after_ctrl_a.png");
                        // Names the case beside its result, since the check below is the same line
                        // for the whole table.
                        std::fprintf(stderr, "%s: \"%s\"\n", c.what, panel.filename().c_str());
                        RUNNER_CHECK(panel.filename() == c.expected);
                    }
                }),
                ::testing::ExitedWithCode(0), "");
}

} // namespace
