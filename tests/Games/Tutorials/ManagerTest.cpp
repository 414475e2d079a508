// The tutorial manager over the game's own notification and anchors, without
// a window: when a step shows, where it points, and how a tutorial ends.
#include "Games/Components/Tutorials/Manager.h"
#include "Graphics/GUI/DHNoesis/Elements/TutorialAnchor.h"
#include "Graphics/GUI/DHNoesis/Elements/TutorialNotification.h"
#include "Graphics/GUI/DHNoesis/Tutorials.h"
#include "Graphics/GUI/UiFolder.h"
#include "Platform/Xaml/GUI.h"
#include "Platform/Xaml/Panels.h"
#include "Platform/Xaml/RangeBase.h"
#include "Platform/Xaml/View.h"
#include "Platform/Xaml/XamlReader.h"
#include "Util/Assert.h"
#include "Util/Config.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Games::Components::Tutorials::Manager;
using Games::Components::Tutorials::Tutorial;
using Games::Components::Tutorials::TutorialStep;
using Games::Components::Tutorials::makeStep;
using Graphics::GUI::DHNoesis::Elements::TutorialNotification;

// Steps given by the test; Next is the only way on.
class Script : public Tutorial {
public:
    // The steps are filled in within the body because they belong to the base class, which an
    // initialiser list here cannot reach. No signal is connected, so the script moves only when
    // the manager or the test moves it.
    explicit Script(std::vector<TutorialStep> list) { steps = std::move(list); }
};

// Only the frame's own time is replaced; the other fields keep the values of a fixed frame. Zero
// is a useful input: it makes an update in which no time passes.
Simulation::Data::TimeElapsed frame(double milliseconds) {
    auto time = Simulation::Data::TimeElapsed::fixedFrame();
    time.frame = Util::Time::fromMilliseconds(milliseconds);
    return time;
}

// True when a report begins with the text followed by a space, so the text must end at a word
// boundary and details may follow it. rfind with position 0 tests the beginning only.
bool reported(const std::string& text) {
    const auto texts = Util::reportedAssertTexts();
    return std::any_of(texts.begin(), texts.end(), [&](const std::string& seen) { return seen.rfind(text + " ", 0) == 0; });
}

class TutorialManager : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the page is parsed: the anchors are created by the parse, and the tests later
        // look them up in this register.
        Graphics::GUI::DHNoesis::currentTutorialRegister = &anchors;
        page = Xaml::DynamicPtrCast<Xaml::Grid>(Xaml::XamlReader::Parse(
            R"(<Grid xmlns="http://schemas.microsoft.com/winfx/2006/xaml/presentation"
                     xmlns:x="http://schemas.microsoft.com/winfx/2006/xaml"
                     xmlns:durnholt="clr-namespace:durnholt">
                 <durnholt:TutorialNotification x:Name="Tutorial"/>
                 <StackPanel x:Name="EditGroup"><durnholt:TutorialAnchor Id="EDIT"/></StackPanel>
                 <StackPanel x:Name="MaterialGroup"><durnholt:TutorialAnchor Id="EDIT_MATERIAL"/></StackPanel>
                 <StackPanel x:Name="IgneousGroup"><durnholt:TutorialAnchor Id="EDIT_IGNEOUS"/></StackPanel>
               </Grid>)",
            "tutorial test page"));
        // A fatal failure here skips the test body, but TearDown still runs, so it has to cope
        // with a manager that was never made.
        ASSERT_TRUE(page);
        view = Xaml::GUI::CreateView(page.GetPtr());
        view->SetSize(800, 600);
        view->Update(0);
        notification = page->FindName<TutorialNotification>("Tutorial");
        ASSERT_TRUE(notification);
        manager = std::make_unique<Manager>(Manager::Parts{*notification, anchors, registry, *ui.config});
    }
    // The manager goes first because it was given the notification, which lives in the page. The
    // global register is cleared last so that it does not point into a destroyed fixture when the
    // next test begins.
    void TearDown() override {
        manager.reset();
        view.Reset();
        page.Reset();
        Graphics::GUI::DHNoesis::currentTutorialRegister = nullptr;
    }

    // Whether the notification is on screen is read from the focus engagement of its control, not
    // from its visibility.
    bool engaged() { return notification->FindName<Xaml::Control>("Notification")->GetIsFocusEngaged(); }
    // Reads the part's own visibility, which says nothing about its parents: a part can count as
    // shown while the notification is not engaged.
    bool shown(const char* part) {
        return notification->FindName<Xaml::UIElement>(part)->GetVisibility() == Xaml::Visibility::Visible;
    }
    // The ids come back in this fixed order, whatever order a step lists them in, so the results
    // can be compared as whole vectors.
    std::vector<std::string> anchorsShown() {
        std::vector<std::string> ids;
        for (const char* id : {"EDIT", "EDIT_MATERIAL", "EDIT_IGNEOUS"})
            if (anchors.findAnchor(id)->GetVisibility() == Xaml::Visibility::Visible)
                ids.push_back(id);
        return ids;
    }
    // Collapses the panel around an anchor, not the anchor itself, whose visibility is the
    // manager's to set. The view is updated at once so that the next manager update sees the new
    // layout.
    void group(const char* name, bool visible) {
        page->FindName<Xaml::UIElement>(name)->SetVisibility(visible ? Xaml::Visibility::Visible
                                                                     : Xaml::Visibility::Collapsed);
        view->Update(0);
    }
    // The reference is good only while the manager holds this tutorial: starting another, or the
    // update after the last step, lets it go.
    Tutorial& start(std::vector<TutorialStep> steps) {
        manager->start(std::make_unique<Script>(std::move(steps)));
        return *manager->getTutorial();
    }

    UiFolder ui;
    Graphics::GUI::DHNoesis::Tutorials anchors;
    Util::ObjectRegistry registry;
    Xaml::Ptr<Xaml::Grid> page;
    Xaml::Ptr<Xaml::View> view;
    // Owned by the page, so it is not to be used once the page is reset.
    TutorialNotification* notification = nullptr;
    std::unique_ptr<Manager> manager;
};

} // namespace

TEST_F(TutorialManager, TheFirstStepShowsOnTheFirstUpdateThatTakesTime) {
    EXPECT_EQ(&registry.get<Manager>(), manager.get());
    manager->update(frame(16));
    EXPECT_FALSE(engaged()) << "nothing shows before a tutorial starts";
    // After the text key come the image, whether Next is offered and whether progress is shown; a
    // list of anchor ids may follow.
    start({makeStep("tutorial_intro_welcome", std::nullopt, true), makeStep("tutorial_intro_zoom_in", "images/tutorial/arrow.png", false, true)});
    manager->update(frame(0));
    EXPECT_FALSE(engaged());
    manager->update(frame(16));
    EXPECT_TRUE(engaged());
    EXPECT_EQ(notification->getData().getText().rfind("Welcome", 0), 0u);
    EXPECT_TRUE(shown("NextButton"));
    EXPECT_FALSE(shown("ProgressBar"));
    EXPECT_FALSE(shown("ImageContent"));
}

TEST_F(TutorialManager, NextHidesTheNotificationForASecondThenShowsTheNextStep) {
    auto& tutorial = start({makeStep("tutorial_intro_welcome", std::nullopt, true),
                            makeStep("tutorial_intro_zoom_in", "images/tutorial/arrow.png", false, true)});
    manager->update(frame(16));
    notification->nextClicked.emit(true);
    EXPECT_EQ(tutorial.getCurrent(), 1);
    EXPECT_FALSE(engaged());
    // Nine frames of 100 ms make 900 ms and the tenth makes 1000, which still hides the step; the
    // single millisecond after that brings it up.
    for (int i = 0; i < 9; ++i) {
        manager->update(frame(100));
        EXPECT_FALSE(engaged()) << "after " << (i + 1) * 100 << " ms";
    }
    manager->update(frame(100));
    EXPECT_FALSE(engaged()) << "a second exactly is not yet past";
    // Progress added while the notification is hidden must not be lost: 0.25 appears as 25 on the
    // bar once the step shows.
    tutorial.addProgress(0.25f);
    manager->update(frame(1));
    EXPECT_TRUE(engaged());
    EXPECT_EQ(notification->getData().getText(), "Roll the mouse wheel forward to zoom in on the valley.");
    EXPECT_FALSE(shown("NextButton"));
    EXPECT_TRUE(shown("ProgressBar"));
    EXPECT_TRUE(shown("ImageContent"));
    EXPECT_DOUBLE_EQ(notification->FindName<Xaml::ProgressBar>("ProgressBar")->GetValue(), 25.0);
}

TEST_F(TutorialManager, TheLastAnchorOnScreenIsTheOneShown) {
    struct Case {
        bool edit, material, igneous;
        std::vector<std::string> shown;
    };
    // The order matters, as each case starts from the anchors the one before left shown. The
    // second must take back EDIT_MATERIAL, and the last must hide EDIT_IGNEOUS with nothing to
    // replace it.
    const std::vector<Case> cases = {
        {true, true, false, {"EDIT_MATERIAL"}},
        {true, false, false, {"EDIT"}},
        {true, true, true, {"EDIT_IGNEOUS"}},
        {false, false, false, {}},
    };
    // MISSING has no anchor on the page and must be passed over without ending the search, since
    // the ids after it still count.
    start({makeStep("tutorial_intro_material_properties", std::nullopt, false, false,
                    std::vector<std::string>{"EDIT", "MISSING", "EDIT_MATERIAL", "EDIT_IGNEOUS"})});
    for (const auto& c : cases) {
        group("EditGroup", c.edit);
        group("MaterialGroup", c.material);
        group("IgneousGroup", c.igneous);
        manager->update(frame(16));
        EXPECT_EQ(anchorsShown(), c.shown) << c.edit << c.material << c.igneous;
    }
}

TEST_F(TutorialManager, LeavingTheLastStepCompletesTheTutorialOnTheNextUpdate) {
    auto& tutorial = start({makeStep("tutorial_intro_welcome", std::nullopt, true, false, std::vector<std::string>{"EDIT"})});
    manager->update(frame(16));
    ASSERT_EQ(anchorsShown(), std::vector<std::string>{"EDIT"});
    notification->nextClicked.emit(true);
    EXPECT_TRUE(tutorial.isFinished());
    EXPECT_EQ(tutorial.getCurrent(), 0);
    // The click only finishes the script. The manager notices on its next update, and until then
    // it still holds the tutorial, so the reference above is valid up to here.
    EXPECT_FALSE(manager->isCompleted());
    manager->update(frame(16));
    EXPECT_TRUE(manager->isCompleted());
    EXPECT_FALSE(manager->getTutorial());
    // The fallback is true, so false can only come from a value the manager stored.
    EXPECT_FALSE(ui.config->getBool("tutorial_visible", true));
    // Ten seconds of frames, well past the one-second wait between steps, so a step still due to
    // show would have appeared.
    for (int i = 0; i < 100; ++i)
        manager->update(frame(100));
    EXPECT_FALSE(engaged());
    EXPECT_TRUE(anchorsShown().empty());
    notification->nextClicked.emit(true);
    EXPECT_TRUE(manager->isCompleted()) << "Next without a tutorial does nothing";
}

// Names must match exactly: a capital letter or a trailing space is enough to be refused. A
// refusal is reported and leaves the manager idle, not completed.
TEST_F(TutorialManager, ANameThatIsNoTutorialStartsNothing) {
    for (const char* name : {"Introduction", "", "introduction "}) {
        manager->start(name);
        EXPECT_FALSE(manager->getTutorial()) << name;
    }
    EXPECT_TRUE(reported("invalid tutorial name"));
    manager->update(frame(16));
    EXPECT_FALSE(engaged());
    EXPECT_FALSE(manager->isCompleted());
}

// The name is valid here, but the registry holds no camera for the script to watch. The exception
// must leave no half-started tutorial behind.
TEST_F(TutorialManager, ANamedScriptWithoutWhatItWatchesFailsToStart) {
    EXPECT_THROW(manager->start("introduction"), ObjectNotFound) << "no camera was given";
    EXPECT_FALSE(manager->getTutorial());
}

TEST_F(TutorialManager, HidingTheManagerLeavesTheNotification) {
    start({makeStep("tutorial_intro_welcome", std::nullopt, true)});
    manager->setVisible(false);
    manager->update(frame(16));
    EXPECT_TRUE(engaged());
}

TEST_F(TutorialManager, StartingAgainReplacesTheRunningTutorial) {
    start({makeStep("tutorial_intro_welcome", std::nullopt, true), makeStep("tutorial_intro_zoom_in")});
    manager->update(frame(16));
    auto& second = start({makeStep("tutorial_intro_pause")});
    // One frame is enough for the new tutorial's first step: replacing a tutorial does not bring
    // the one-second wait that follows Next.
    manager->updateTree(frame(16));
    EXPECT_EQ(notification->getData().getText(), "Pause the simulation.");
    // The script has a single step, so one click finishes it, which shows that the click reaches
    // the new tutorial and not the replaced one.
    notification->nextClicked.emit(true);
    EXPECT_TRUE(second.isFinished());
}
