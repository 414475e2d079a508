// The HUD's feedback form in the real runner: a report written through the
// crash reporter and read back by Python's json, the screenshot it carries,
// what the form keeps afterwards, and a report that could not be written.
// Needs an X display (xvfb-run) and python3.
#include "HudHarness.h"

#include "Support/Reports.h"
#include "Util/Config.h"
#include "Util/Sentry.h"

namespace {

using namespace HudTest;

// Each test hands its steps to playHud inside EXPECT_EXIT, so the runner and the singletons it
// changes live in a child process of their own. The test passes when that process ends with code
// 0.
class Feedback : public RunnerTest {};

// The one event file of a folder, as Python's json module reads it: the
// message, the logger and the "message" context's pairs in their order.
std::optional<std::string> readEvent(const std::filesystem::path& folder) {
    // The search stays at the folder's top level, so a .json file in a subfolder would not be
    // taken for an event.
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".json")
            files.push_back(entry.path());
    // No event and several events both give nullopt, so a report sent twice fails the caller's
    // check just as a lost one does.
    if (files.size() != 1)
        return std::nullopt;
    // Python prints one item a line: message, logger, each pair as key=value, then the number of
    // attachments, 0 when the event has no such list. The message may be a plain string or an
    // object with a "formatted" text. Joining k + '=' + v works on strings only, so a pair stored
    // as a JSON number or boolean would stop the script before the count is printed.
    return toolOutput({"python3", "-c",
                       "import json, sys\n"
                       "e = json.load(open(sys.argv[1]))\n"
                       "m = e['message']\n"
                       "print(m['formatted'] if isinstance(m, dict) else m)\n"
                       "print(e['logger'])\n"
                       "for k, v in e['contexts']['message'].items(): print(k + '=' + v)\n"
                       "print(len(e.get('attachments', [])))\n",
                       files.front().string()});
}

Xaml::ButtonBase* button(HudHarness& runner, const char* name) {
    return runner.view().FindName<Xaml::ButtonBase>(name);
}

// The form is opened and sent by real clicks, but filled through its data object. Each click is
// followed by two frames before its effect is checked.
TEST_F(Feedback, ASubmittedReportIsOneEventWithTheFourPairsInOrderAndTheScreenshotTakenFirst) {
    EXPECT_EXIT(playHud([this](HudHarness& runner) {
                    const auto reports = userFolder() / "reports";
                    // The reporter must have its folder before the form is submitted; readEvent
                    // later lists this same folder.
                    Util::Sentry::instance().init({"", reports});
                    auto& form = *runner.view().getData().getFeedback();
                    auto* formElement = runner.view().FindName<Xaml::FrameworkElement>("Feedback");
                    RUNNER_CHECK(formElement && formElement->GetVisibility() == Xaml::Visibility::Collapsed);
                    runner.click(runner.centreOf(button(runner, "FeedbackButton")));
                    runner.frames(2);
                    RUNNER_CHECK(formElement && formElement->GetVisibility() == Xaml::Visibility::Visible);

                    form.setFeedbackText("The river ran uphill");
                    form.setContactText("someone@example.org");
                    // The type is a number, and the report carries it as such: 2 here becomes
                    // "feedback_type_selected=2" below.
                    form.setFeedbackType(2);
                    form.setCrashed(true);
                    form.getScreenshotCommand()->Execute({});
                    // The path is there as soon as the command returns, before the image exists.
                    // It is copied here because the form forgets its own after the submission,
                    // while the attachment check still needs the name.
                    const auto shot = form.getScreenshot();
                    RUNNER_CHECK(shot.has_value());
                    RUNNER_CHECK(form.getScreenshotText() == shot->filename().string());
                    // The runner writes it with the next frame.
                    runner.frames(2);
                    RUNNER_CHECK(shot && std::filesystem::exists(*shot));
                    Kit::writeImage("screenshots/hud_feedback.png", capture(*runner.getWindow()));

                    runner.click(runner.centreOf(button(runner, "FeedbackSubmit")));
                    runner.frames(2);
                    // Read while the reporter is still open: the event has to be on disk two
                    // frames after the click, not only once close() has run.
                    const auto event = readEvent(reports);
                    RUNNER_CHECK(event.has_value());
                    if (event) {
                        // Printed first, so that a mismatch in the comparison below can be read
                        // from the test's output.
                        std::fprintf(stderr, "%s", event->c_str());
                        // The whole output is compared at once, which fixes the order of the pairs
                        // as well as their values. The last line, 1, is the attachment count.
                        RUNNER_CHECK(*event == "feedback\ncustom\n"
                                               "feedback_text=The river ran uphill\n"
                                               "contact_text=someone@example.org\n"
                                               "feedback_type_selected=2\n"
                                               "crashed=true\n"
                                               "1\n");
                    }
                    // The attachment is a copy of the screenshot.
                    bool attached = false;
                    // The search goes through the subfolders and compares file names only, so it
                    // doesn't depend on where under the folder the reporter puts its attachments.
                    for (const auto& entry : std::filesystem::recursive_directory_iterator(reports))
                        attached |= shot && entry.path().filename() == shot->filename();
                    RUNNER_CHECK(attached);

                    // The form closes and starts afresh, keeping who wrote.
                    RUNNER_CHECK(formElement && formElement->GetVisibility() == Xaml::Visibility::Collapsed);
                    RUNNER_CHECK(form.getFeedbackText().empty() && !form.getCrashed() && form.getFeedbackType() == 0);
                    RUNNER_CHECK(!form.getScreenshot() && form.getScreenshotText() == "No screenshot");
                    RUNNER_CHECK(form.getContactText() == "someone@example.org");
                    Util::Sentry::instance().close();
                }),
                ::testing::ExitedWithCode(0), "");
}

// Here submit() is called directly, since its return value is part of what is tested; a click
// would show only the effects on the page.
TEST_F(Feedback, AReportThatCouldNotBeWrittenKeepsTheFormAndSaysSo) {
    EXPECT_EXIT(playHud([](HudHarness& runner) {
                    // Crash reporting is off: nothing can be written.
                    auto& form = *runner.view().getData().getFeedback();
                    auto* formElement = runner.view().FindName<Xaml::FrameworkElement>("Feedback");
                    form.getOpenCommand()->Execute({});
                    form.setFeedbackText("Lost words");
                    // With -1 instead of the fresh form's 0, the later check can tell a kept type
                    // from one that was reset.
                    form.setFeedbackType(-1);
                    RUNNER_CHECK(!form.submit());
                    runner.frames(2);
                    RUNNER_CHECK(formElement && formElement->GetVisibility() == Xaml::Visibility::Visible);
                    RUNNER_CHECK(form.getFeedbackText() == "Lost words" && form.getFeedbackType() == -1);
                    auto& error = *runner.view().getData().getError();
                    RUNNER_CHECK(error.isVisible());
                    // rfind with position 0 can match only at the start, so this tests the
                    // beginning of the message and leaves the rest of its wording free.
                    RUNNER_CHECK(error.getMessage().rfind("Your feedback could not be sent", 0) == 0);
                }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(Feedback, EscapeInATextBoxLeavesTheBoxAndGoesNoFurther) {
    EXPECT_EXIT(playHud([](HudHarness& runner) {
                    runner.view().getData().getFeedback()->setFormVisible(true);
                    // The frames let the page take up the new visibility before a box inside it is
                    // asked to take the focus.
                    runner.frames(2);
                    for (const char* name : {"FeedbackTextBox", "ContactTextBox"}) {
                        auto* box = runner.view().FindName<Xaml::UIElement>(name);
                        // Focus() has to succeed first; otherwise the box would be unfocused after
                        // Escape anyway and the check below would prove nothing.
                        RUNNER_CHECK(box && box->Focus());
                        runner.pressEscape();
                        RUNNER_CHECK(box && !box->GetIsFocused());
                        // The game's own Escape (the pause menu) never heard it.
                        RUNNER_CHECK(runner.play().mode == 1);
                    }
                }),
                ::testing::ExitedWithCode(0), "");
}

// The setting is switched off and on again while the runner plays, with one frame after each
// change for the form and its button to follow. Both the form's flag and the element's visibility
// are checked, so a broken link between them shows too.
TEST_F(Feedback, TheOpenButtonFollowsTheSetting) {
    EXPECT_EXIT(playHud([](HudHarness& runner) {
                    auto& form = *runner.view().getData().getFeedback();
                    auto* open = button(runner, "FeedbackButton");
                    RUNNER_CHECK(form.isButtonVisible() && open && open->GetVisibility() == Xaml::Visibility::Visible);
                    Util::Config::instance().setFeedbackButtonEnabled(false);
                    runner.frames(1);
                    RUNNER_CHECK(!form.isButtonVisible() && open && open->GetVisibility() == Xaml::Visibility::Collapsed);
                    Util::Config::instance().setFeedbackButtonEnabled(true);
                    runner.frames(1);
                    RUNNER_CHECK(form.isButtonVisible() && open && open->GetVisibility() == Xaml::Visibility::Visible);
                }),
                ::testing::ExitedWithCode(0), "");
}

} // namespace
