// The start-up mode's main menu in the real runner: a click on an entry,
// delivered as a window event, reaches the page's command and the runner.
// Needs an X display (xvfb-run).
#include "MenuHarness.h"

#include "Graphics/GUI/DHNoesis/Localisation.h"
#include "Platform/Xaml/Selector.h"
#include "Platform/Xaml/TextBlock.h"
#include "Platform/Xaml/XamlReader.h"
#include "Support/FakeOpener.h"
#include "Util/Config.h"

using namespace RunnerHarness;

namespace {

using namespace MenuTest;

// One entry of the menu by its index, with the name of the mode it starts and the flat colour that
// mode is expected to fill the window with.
struct SwitchCase {
    int item;
    const char* mode;
    glm::vec3 colour;
};

class MainMenuSwitch : public RunnerTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(MainMenuSwitch, AClickedEntryStartsItsModeOnTheNextFrameWithoutACrossFade) {
    const SwitchCase wanted = GetParam();
    // The whole run happens in a child process, and exit code 0 is what counts as a pass. Nothing
    // it changes in memory reaches this process or the next case.
    EXPECT_EXIT(playMenu([wanted](MenuHarness& runner) {
                    RUNNER_CHECK(dynamic_cast<Games::Startup*>(runner.getGames().front().game.get()));
                    runner.settle();
                    // The position is asked for after settling, when the page has been laid out;
                    // the check below stops the run if no usable place was found.
                    const glm::ivec2 at = runner.itemCentre(wanted.item);
                    RUNNER_CHECK(at.x > 0);
                    runner.click(at);
                    // The request waits for the runner's next update.
                    RUNNER_CHECK(runner.getGames().size() == 1);
                    // One update takes up the waiting request and one draw shows its result, so
                    // the new mode has a single frame to appear.
                    runner.update();
                    runner.draw();
                    // Still one game: the new mode has taken the menu's place. A cross-fade would
                    // need both modes present at once.
                    RUNNER_CHECK(runner.getGames().size() == 1);
                    RUNNER_CHECK(runner.mode(0).name == wanted.mode);
                    // The new mode alone fills the picture: nothing of the menu blends in.
                    RUNNER_CHECK(near(runner.windowPixel(menuWindow.x / 4, menuWindow.y / 2), wanted.colour));
                    // A second point, in another part of the window, must show the same colour, so
                    // a partly covered picture would be noticed.
                    RUNNER_CHECK(near(runner.windowPixel(menuWindow.x * 3 / 4, menuWindow.y / 4), wanted.colour));
                }),
                ::testing::ExitedWithCode(0), "");
}

// The mode's name becomes part of the test's name, so it has to be unique among the cases and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Entries, MainMenuSwitch,
                         ::testing::Values(SwitchCase{0, "sandbox", red}, SwitchCase{1, "campaign", blue}),
                         [](const auto& info) { return std::string(info.param.mode); });

// A child screen of the menu: the entry that opens it and how its page is reached.
struct ChildCase {
    const char* name;
    // 2 opens the settings and 3 the credits. The two helpers below test for 2 and treat other
    // values as the credits.
    int item;
    bool closeWithEscape;
    // The two pages name their back button differently. The name is looked up when the case closes
    // by click and is not used when it closes by Escape.
    const char* backButton;
};

// Settings and credits are unrelated pointer types to the conditional operator, so both branches
// are cast to the base they share. The page helper below does the same.
Games::Components::Component* childScreen(MenuHarness& runner, int item) {
    auto& menu = runner.menu();
    return item == 2 ? static_cast<Games::Components::Component*>(menu.getSettings())
                     : static_cast<Games::Components::Component*>(menu.getCredits());
}

Xaml::FrameworkElement* childPage(MenuHarness& runner, int item) {
    auto& menu = runner.menu();
    return item == 2 ? static_cast<Xaml::FrameworkElement*>(menu.getSettings()->getPage().page)
                     : static_cast<Xaml::FrameworkElement*>(menu.getCredits()->getPage().page);
}

class MainMenuChild : public RunnerTest, public ::testing::WithParamInterface<ChildCase> {};

TEST_P(MainMenuChild, OpensOverTheHiddenMenuAndClosesOnBackOrEscapeWithOneEscapeHandlerAtMost) {
    const ChildCase child = GetParam();
    EXPECT_EXIT(playMenu([child](MenuHarness& runner) {
                    auto& menu = runner.menu();
                    // A handler of the game below the menu, offered Escape only when the menu leaves it.
                    Util::Listener below;
                    int reachedBelow = 0;
                    auto& escape = runner.getGames().front().game->getRegistry().get<Graphics::Window>().getInput().escape;
                    // The comma expression counts the call and then returns true as the handler's
                    // answer.
                    escape.connect(below, [&](const bool&) { return ++reachedBelow, true; });
                    // Counted after the handler above was connected, so the base includes it and
                    // the differences below are due to the menu's child screen alone.
                    const size_t baseHandlers = runner.escapeHandlers();
                    runner.settle();
                    // With no child screen open, Escape has to pass the menu by and reach the
                    // handler below.
                    runner.pressEscape();
                    RUNNER_CHECK(reachedBelow == 1);

                    // Opening and closing three times shows that handlers do not pile up: the
                    // count must rise by one and fall back to the base in each round.
                    for (int round = 0; round < 3; ++round) {
                        runner.click(runner.itemCentre(child.item));
                        RUNNER_CHECK(!menu.getPage().visible);
                        RUNNER_CHECK(runner.escapeHandlers() == baseHandlers + 1);
                        auto* screen = childScreen(runner, child.item);
                        RUNNER_CHECK(screen && screen->isVisible());
                        // The first round runs 230 frames and the later ones 30, so the page has
                        // had much longer to come to rest before its screenshot is taken.
                        for (int i = 0; i < 30 + (round == 0 ? 200 : 0); ++i) {
                            runner.update();
                            runner.draw();
                        }
                        if (round == 0)
                            runner.screenshot(std::string("main_menu_") + child.name + ".png");
                        if (child.item == 2) {
                            // Binding the page's lists leaves the stored choices as they were.
                            auto& page = *menu.getSettings()->getPage().page;
                            auto* modes = page.FindName<Xaml::Selector>("DisplayWindowSetting");
                            // The control must hold the same object as the page's data, not merely
                            // an equal one.
                            RUNNER_CHECK(modes && modes->GetSelectedItem() == page.getData().getSelectedDisplayOption());
                            // Without this check, the comparison above would also pass if both
                            // sides were null.
                            RUNNER_CHECK(page.getData().getSelectedDisplayOption() != nullptr);
                            RUNNER_CHECK(Graphics::GUI::DHNoesis::Localisation::instance().getData()->currentLanguage());
                        }
                        if (child.closeWithEscape) {
                            runner.pressEscape();
                            // The count is still 1: the open screen used up this Escape, and the
                            // handler below did not see it.
                            RUNNER_CHECK(reachedBelow == 1);
                        } else {
                            auto* page = childPage(runner, child.item);
                            // The button is clicked where it is drawn, so this path also tests
                            // that the button can be reached, not just that its command works.
                            runner.click(runner.centreOf(page->FindName<Xaml::FrameworkElement>(child.backButton)));
                        }
                        RUNNER_CHECK(menu.getPage().visible);
                        RUNNER_CHECK(!screen->isVisible());
                        // Closing has to take the screen's handler away again, whichever way it
                        // was closed.
                        RUNNER_CHECK(runner.escapeHandlers() == baseHandlers);
                        // The menu has just come back. It is given time to settle before the next
                        // round asks where its entry lies.
                        runner.settle();
                    }
                    // Closed, the menu leaves Escape to the game again.
                    runner.pressEscape();
                    // Two in total, one before the rounds and one after them. An Escape that
                    // leaked through while a screen was open would have made it more.
                    RUNNER_CHECK(reachedBelow == 2);
                }),
                ::testing::ExitedWithCode(0), "");
}

// Both screens are closed in both ways. The names serve as test names and, in the test, as part of
// the screenshot's file name, so they have to differ.
INSTANTIATE_TEST_SUITE_P(Screens, MainMenuChild,
                         ::testing::Values(ChildCase{"settings", 2, true, "Back"},
                                           ChildCase{"settings_back", 2, false, "Back"},
                                           ChildCase{"credits", 3, true, "BackButton"},
                                           ChildCase{"credits_back", 3, false, "BackButton"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

using namespace MenuTest;

class MainMenuLanguage : public RunnerTest {};

TEST_F(MainMenuLanguage, ASecondDictionaryRetranslatesTheEntriesWithoutRebuildingThePage) {
    EXPECT_EXIT(playMenu([](MenuHarness& runner) {
                    runner.settle();
                    auto& view = *runner.menu().getPage().page;
                    // The view, the first entry and its container are kept as addresses, to be
                    // compared after the language change; a rebuilt page would have new objects.
                    auto* firstItem = view.getData().getMenuItems()->Get(0);
                    auto* items = view.FindName<Xaml::ItemsControl>("MenuItems");
                    auto* firstContainer = items->ContainerFromIndex(0);
                    // Confirms the English starting text, so that the later change of name means
                    // something.
                    RUNNER_CHECK(firstItem->getName() == "Sandbox");

                    // The parser returns a general object, which is cast to the dictionary type
                    // needed below. The dictionary has just two keys on purpose, so that another
                    // entry can show the fallback.
                    auto dictionary = Xaml::DynamicPtrCast<Xaml::ResourceDictionary>(Xaml::XamlReader::Parse(
                        R"(<ResourceDictionary xmlns="http://schemas.microsoft.com/winfx/2006/xaml/presentation"
                               xmlns:x="http://schemas.microsoft.com/winfx/2006/xaml"
                               xmlns:sys="clr-namespace:System;assembly=mscorlib">
                             <sys:String x:Key="SANDBOX">Sandkasten</sys:String>
                             <sys:String x:Key="JOIN_NOW">Jetzt beitreten</sys:String>
                           </ResourceDictionary>)",
                        "fixture:de"));
                    auto german = Xaml::MakePtr<Graphics::GUI::DHNoesis::LanguageData>(
                        "Deutsch", "de", Xaml::Uri("localisation/de.xaml"), dictionary);
                    auto* localisation = Graphics::GUI::DHNoesis::Localisation::instance().getData();
                    localisation->setCurrentLanguage(german.GetPtr());
                    // A full frame passes before the comparison, so a rebuild put off until the
                    // next update or draw would be caught as well.
                    runner.update();
                    runner.draw();
                    RUNNER_CHECK(runner.menu().getPage().page == &view);
                    RUNNER_CHECK(view.getData().getMenuItems()->Get(0) == firstItem);
                    RUNNER_CHECK(items->ContainerFromIndex(0) == firstContainer);
                    // The name is read through the pointer taken before the change: the same entry
                    // now gives the new text.
                    RUNNER_CHECK(firstItem->getName() == "Sandkasten");
                    RUNNER_CHECK(view.getData().getNewsItem()->getButtonText() == "Jetzt beitreten");
                    // Keys the language lacks fall back to English.
                    RUNNER_CHECK(view.getData().getMenuItems()->Get(1)->getName() == "Campaign");
                    localisation->setCurrentLanguage(localisation->defaultLanguage());
                    // No frame runs between the change and this check, so the entry has to follow
                    // the language at once.
                    RUNNER_CHECK(firstItem->getName() == "Sandbox");
                }),
                ::testing::ExitedWithCode(0), "");
}

} // namespace

namespace {

using namespace MenuTest;

class MainMenuCredits : public RunnerTest {};

TEST_F(MainMenuCredits, StartFromTheBottomAtEveryShowAndRiseSevenTimesAsFastWhileSpaceIsHeld) {
    EXPECT_EXIT(playMenu([](MenuHarness& runner) {
                    runner.settle();
                    auto& credits = *runner.menu().getCredits();
                    auto& data = credits.getPage().page->getData();
                    RUNNER_CHECK(data.getCredits()->Count() > 10);
                    RUNNER_CHECK(data.getCredits()->Get(0)->getTitle() == "Durnholt 2");
                    // Runs one frame and returns how far the credits rose in it. The position
                    // falls as they move up, so the old value minus the new one is positive.
                    const auto frame = [&] {
                        const float before = data.getScrollPosition();
                        runner.update();
                        runner.draw();
                        return before - data.getScrollPosition();
                    };
                    // The event goes straight into the window's key signals. The press and the
                    // release are separate, so the key counts as held for the frames run between
                    // them.
                    const auto key = [&](bool down) {
                        Kit::KeyEvent event(runner.getWindow().get(), ' ', U' ', 0, 0);
                        if (down)
                            runner.getWindow()->getSignalKeyDown().emitEvent(event);
                        else
                            runner.getWindow()->getSignalKeyUp().emitEvent(event);
                    };
                    // The second show begins after the first has scrolled, so it proves that the
                    // position is set back each time the page opens.
                    for (int show = 0; show < 2; ++show) {
                        runner.click(runner.itemCentre(3));
                        // Checked right after the click, before a frame of this test can move it:
                        // the text starts a full window height down, just below the bottom edge.
                        RUNNER_CHECK(data.getScrollPosition() == static_cast<float>(menuWindow.y));
                        RUNNER_CHECK(data.getMargin().top == static_cast<float>(menuWindow.y));
                        // The step is the difference of two floats in the hundreds, so it is
                        // compared with a small tolerance and not for equality.
                        RUNNER_CHECK(std::abs(frame() - 1.0f) < 1e-3f);
                        key(true);
                        RUNNER_CHECK(std::abs(frame() - 7.0f) < 1e-3f);
                        key(false);
                        // Letting go of the key must bring the speed back from 7 to 1 in the very
                        // next frame.
                        RUNNER_CHECK(std::abs(frame() - 1.0f) < 1e-3f);
                        runner.pressEscape();
                        RUNNER_CHECK(!credits.isVisible());
                        runner.settle();
                    }
                }),
                ::testing::ExitedWithCode(0), "");
}

} // namespace

namespace {

using namespace MenuTest;

class MainMenuNews : public RunnerTest {};

// "Join now" opens the invitation in a browser; where none can be opened,
// or the game has no address, the news panel says so and gives the address.
TEST_F(MainMenuNews, JoinNowOpensTheInvitationOrTellsThePlayerTheAddress) {
    // An empty notice means that the browser is expected to open; the test uses it to decide
    // whether to look for the opened address.
    struct Case {
        const char* name;
        const char* address;
        bool browser;
        const char* notice;
        const char* shot;
    };
    const Case cases[] = {
        {"a browser", "https://chat.example.org/invite", true, "", "menu_join_opened.png"},
        {"no browser", "https://chat.example.org/invite", false,
         "No web browser could be opened here. Visit https://chat.example.org/invite to join.", "menu_join_address.png"},
        {"no address", "", true, "This copy of the game has no invitation address.", "menu_join_no_address.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The opener and its log are new for each case, so an address logged by an earlier one
        // cannot satisfy this one.
        FakeOpener opener;
        const auto log = opener.logFor("opened");
        TempFolder noPrograms;
        // The search path is reduced to one empty folder, so no program can be found by name. It
        // is set before the child process starts, which inherits it.
        if (!c.browser)
            setenv("PATH", noPrograms.path().c_str(), 1);
        EXPECT_EXIT(playMenu([&c, &opener, log](MenuHarness& runner) {
                        // The address is stored in the child's own settings before the button is
                        // clicked.
                        Util::Config::instance().setString("community_invite_url", c.address);
                        runner.settle();
                        auto& view = *runner.menu().getPage().page;
                        auto* button = view.FindName<Xaml::FrameworkElement>("NewsButton");
                        RUNNER_CHECK(button != nullptr);
                        runner.click(runner.centreOf(button));
                        runner.settle();
                        runner.screenshot(c.shot);
                        const std::string notice = view.getData().getNewsItem()->getNotice();
                        // The text that was found is printed before the check ends the run, since
                        // the exit code alone would not tell what was shown.
                        if (notice != c.notice)
                            std::fprintf(stderr, "notice: %s\n", notice.c_str());
                        RUNNER_CHECK(notice == c.notice);
                        auto* shown = view.FindName<Xaml::TextBlock>("NewsNotice");
                        // The notice is checked twice: in the page's data above, and here in the
                        // text block that displays it, which also covers the binding between them.
                        RUNNER_CHECK(shown && shown->GetText() == c.notice);
                        if (*c.notice == 0) {
                            // Another process writes the log, so the file may appear some time
                            // after the click. It is waited for before its contents are compared.
                            RUNNER_CHECK(FakeOpener::waitForFile(log));
                            RUNNER_CHECK(FakeOpener::read(log) == std::string(c.address) + "\n");
                        }
                        // This process ends without its destructors: the
                        // opener it started is let go here.
                        opener.release();
                    }),
                    ::testing::ExitedWithCode(0), "");
    }
}

} // namespace
