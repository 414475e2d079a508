#pragma once

#include "Graphics/GUI/DHNoesis/LocalisedString.h"
#include "Graphics/GUI/Noesis/Data.h"
#include "Platform/Xaml/DelegateCommand.h"
#include "Util/ObjectRegistry.h"
#include "Util/Signal.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace Xaml {
class FrameworkElement;
class TextBox;
} // namespace Xaml

namespace Games::Components::GameUI {

// The player's feedback form ("Feedback"): a free text, a contact, a kind, a
// "crashed" flag and an optional screenshot, sent as one report through the
// crash reporter. Its open button shows while "feedback_button_enabled" is on.
class Feedback : public Noesis::Data, public Util::Listener {
public:
    // Hands a failed report to the player (the HUD shows it in its pop-up).
    using FailureCallback = std::function<void(const std::string& message)>;

    explicit Feedback(Util::ObjectRegistry& registry);
    ~Feedback() override;

    // The page's "Feedback" element, once loaded: the form starts hidden.
    void attachView(Xaml::FrameworkElement* view);
    void setFormVisible(bool visible);
    void setFailureCallback(FailureCallback callback) { failed = std::move(callback); }

    void setFeedbackText(const std::string& text);
    void setContactText(const std::string& text);
    void setCrashed(bool value);
    void setFeedbackType(int value);
    void setButtonVisible(bool value);
    void reset();
    // The report as the submit command sends it; true when it was written.
    bool submit();
    void takeScreenshot();

    const std::string& getFeedbackText() const { return feedbackText; }
    const std::string& getContactText() const { return contactText; }
    bool getCrashed() const { return crashed; }
    int getFeedbackType() const { return feedbackType; }
    bool isButtonVisible() const { return button_visible; }
    std::string getScreenshotText() const;
    std::optional<std::filesystem::path> getScreenshot() const;
    Xaml::DelegateCommand* getOpenCommand() const { return openCommand.GetPtr(); }
    Xaml::DelegateCommand* getCancelCommand() const { return cancelCommand.GetPtr(); }
    Xaml::DelegateCommand* getSubmitCommand() const { return submitCommand.GetPtr(); }
    Xaml::DelegateCommand* getScreenshotCommand() const { return screenshotCommand.GetPtr(); }

private:
    struct Screenshot {
        std::filesystem::path path;
        std::string fileName;
    };

    void watchEscape(Xaml::TextBox* box);

    Util::ObjectRegistry& registry;
    Xaml::FrameworkElement* form = nullptr;
    Xaml::TextBox* feedbackTextBox = nullptr;
    Xaml::TextBox* contactTextBox = nullptr;
    Xaml::Ptr<Xaml::DelegateCommand> openCommand;
    Xaml::Ptr<Xaml::DelegateCommand> cancelCommand;
    Xaml::Ptr<Xaml::DelegateCommand> submitCommand;
    Xaml::Ptr<Xaml::DelegateCommand> screenshotCommand;
    bool crashed = false;
    std::string feedbackText;
    std::string contactText;
    int feedbackType = 0;
    Graphics::GUI::DHNoesis::LocalisedString noScreenshotText;
    std::optional<Screenshot> screenshot;
    bool button_visible = false;
    FailureCallback failed;
};

} // namespace Games::Components::GameUI
