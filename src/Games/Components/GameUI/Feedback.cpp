/*
 * Backs the feedback form with bindable properties and four commands for opening, cancelling,
 * submitting and taking a screenshot. The page's element arrives later through attachView, and
 * until then showing or hiding the form does nothing. Submitting gathers the fields and any
 * screenshot into one report: success hides and clears the form, failure keeps both and passes a
 * translated message to the callback. The open button follows a configuration signal throughout.
 */
#include "Games/Components/GameUI/Feedback.h"

#include "Games/Controller.h"
#include "Graphics/GUI/DHNoesis/Localisation.h"
#include "Platform/Xaml/Controls.h"
#include "Platform/Xaml/TextBox.h"
#include "Util/Config.h"
#include "Util/Sentry.h"

namespace Games::Components::GameUI {

Feedback::Feedback(Util::ObjectRegistry& registry)
    : registry(registry), openCommand(Xaml::MakePtr<Xaml::DelegateCommand>()),
      cancelCommand(Xaml::MakePtr<Xaml::DelegateCommand>()), submitCommand(Xaml::MakePtr<Xaml::DelegateCommand>()),
      screenshotCommand(Xaml::MakePtr<Xaml::DelegateCommand>()),
      noScreenshotText("no_screenshot", "screenshot_text", *this) {
    Xaml::Reflection::RegisterType<Feedback>("Feedback", [](Xaml::TypeClassBuilder<Feedback>& builder) {
        builder.AddProperty("feedback_click", &Feedback::getOpenCommand);
        builder.AddProperty("cancel_click", &Feedback::getCancelCommand);
        builder.AddProperty("submit_click", &Feedback::getSubmitCommand);
        builder.AddProperty("screenshot_click", &Feedback::getScreenshotCommand);
        builder.AddProperty("feedback_text", &Feedback::getFeedbackText, &Feedback::setFeedbackText);
        builder.AddProperty("contact_text", &Feedback::getContactText, &Feedback::setContactText);
        builder.AddProperty("screenshot_text", &Feedback::getScreenshotText);
        builder.AddProperty("crashed", &Feedback::getCrashed, &Feedback::setCrashed);
        builder.AddProperty("feedback_type_selected", &Feedback::getFeedbackType, &Feedback::setFeedbackType);
        // Bound to the field itself, so a change reaches the page only when the property is
        // raised, as setButtonVisible does.
        builder.AddProperty("button_visible", &Feedback::button_visible);
    });
    openCommand->SetExecuteFunc([this](const Xaml::Value&) { setFormVisible(true); });
    cancelCommand->SetExecuteFunc([this](const Xaml::Value&) { setFormVisible(false); });
    submitCommand->SetExecuteFunc([this](const Xaml::Value&) { submit(); });
    screenshotCommand->SetExecuteFunc([this](const Xaml::Value&) { takeScreenshot(); });
    auto& config = Util::Config::instance();
    config.feedbackButtonEnabledChanged.connect(*this, [this](const bool& value) { setButtonVisible(value); });
    // The signal reports later changes only, so the starting value is read here.
    button_visible = config.feedbackButtonEnabled();
}

// Disconnects while the members still exist, so a configuration change cannot reach a
// half-destroyed form.
Feedback::~Feedback() { disconnectAll(); }

// The handler works from the sender and captures nothing, so it does not depend on this object's
// lifetime. Other keys pass through unhandled, which leaves typing alone.
void Feedback::watchEscape(Xaml::TextBox* box) {
    box->AddHandler(Xaml::UIElement::KeyDownEvent, [](Xaml::BaseObject* sender, const Xaml::RoutedEventArgs& args) {
        const auto* key = dynamic_cast<const Xaml::KeyEventArgs*>(&args);
        auto* element = dynamic_cast<Xaml::FrameworkElement*>(sender);
        if (!key || key->key != Xaml::Key_Escape || !element)
            return;
        // Escape leaves the text box rather than closing anything behind it.
        element->MoveFocus(Xaml::FocusNavigationDirection::Previous);
        args.handled = true;
    });
}

void Feedback::attachView(Xaml::FrameworkElement* view) {
    form = view;
    if (!form)
        return;
    feedbackTextBox = form->FindName<Xaml::TextBox>("FeedbackTextBox");
    DH_ASSERT(feedbackTextBox != nullptr, "could not find feedback text box");
    if (feedbackTextBox)
        watchEscape(feedbackTextBox);
    contactTextBox = form->FindName<Xaml::TextBox>("ContactTextBox");
    DH_ASSERT(contactTextBox != nullptr, "could not find feedback contact text box");
    if (contactTextBox)
        watchEscape(contactTextBox);
    setFormVisible(false);
}

// Only the visibility changes: cancelling and reopening keeps the text, the type and the
// screenshot.
void Feedback::setFormVisible(bool visible) {
    if (form)
        form->SetVisibility(visible ? Xaml::Visibility::Visible : Xaml::Visibility::Collapsed);
}

// Raised even for an equal text, so a value set from code, as reset does, also shows in the box.
void Feedback::setFeedbackText(const std::string& text) {
    feedbackText = text;
    OnPropertyChanged("feedback_text");
}

void Feedback::setContactText(const std::string& text) {
    contactText = text;
    OnPropertyChanged("contact_text");
}

void Feedback::setCrashed(bool value) {
    crashed = value;
    OnPropertyChanged("crashed");
}

void Feedback::setFeedbackType(int value) {
    feedbackType = value;
    OnPropertyChanged("feedback_type_selected");
}

void Feedback::setButtonVisible(bool value) {
    if (value == button_visible)
        return;
    button_visible = value;
    OnPropertyChanged("button_visible");
}

// The contact is kept for the next report. The screenshot has no setter, so its property is raised
// by hand; only the reference is dropped here, not the file.
void Feedback::reset() {
    setFeedbackText("");
    setCrashed(false);
    setFeedbackType(0);
    screenshot.reset();
    OnPropertyChanged("screenshot_text");
}

std::string Feedback::getScreenshotText() const {
    return screenshot ? screenshot->fileName : noScreenshotText.getValue();
}

std::optional<std::filesystem::path> Feedback::getScreenshot() const {
    if (!screenshot)
        return std::nullopt;
    return screenshot->path;
}

// All values go out as text, so type 2 is sent as "2". The attachment list is empty or holds the
// one screenshot.
bool Feedback::submit() {
    const Util::Sentry::Entries entries = {
        {"feedback_text", feedbackText},
        {"contact_text", contactText},
        {"feedback_type_selected", std::to_string(feedbackType)},
        {"crashed", crashed ? "true" : "false"},
    };
    std::vector<std::filesystem::path> attachments;
    if (screenshot)
        attachments.push_back(screenshot->path);
    if (!Util::Sentry::instance().sendFeedback("feedback", entries, attachments)) {
        // The player's words stay in the form for another try.
        if (failed)
            failed(Graphics::GUI::DHNoesis::Localisation::instance().translate("feedback_not_sent"));
        return false;
    }
    // Reached only after a successful send, because reset discards what the player wrote.
    setFormVisible(false);
    reset();
    return true;
}

// Keeps the full path for the attachment and the bare name for the form: shots/a.png shows as
// "a.png". A second screenshot replaces the first.
void Feedback::takeScreenshot() {
    const std::filesystem::path path = registry.get<Controller>().requestScreenshot();
    screenshot = Screenshot{path, path.filename().string()};
    OnPropertyChanged("screenshot_text");
}

} // namespace Games::Components::GameUI
