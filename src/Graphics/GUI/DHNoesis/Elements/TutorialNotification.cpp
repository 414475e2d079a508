/*
 * Fills and controls the tutorial box, whose parts are looked up by name in its markup. The text
 * and picture travel through the TutorialData set as data context, while visibility, progress and
 * focus are set directly on the named elements. A click on the next button comes back out as the
 * nextClicked signal.
 */
#include "Graphics/GUI/DHNoesis/Elements/TutorialNotification.h"

#include "Platform/Xaml/GUI.h"
#include "Platform/Xaml/RangeBase.h"
#include "Platform/Xaml/TextBlock.h"
#include "Util/Assert.h"

namespace Graphics::GUI::DHNoesis::Elements {

XAML_IMPLEMENT_TYPE(TutorialNotification, "durnholt.TutorialNotification", &Xaml::UserControl::StaticGetClassType())

namespace {
Xaml::Visibility shown(bool visible) { return visible ? Xaml::Visibility::Visible : Xaml::Visibility::Collapsed; }
} // namespace

TutorialNotification::TutorialNotification() : data(Xaml::MakePtr<TutorialData>()) {
    // Added before LoadComponent so that an Initialized event raised while loading isn't missed.
    // The sender check ignores the event when it comes from another element.
    AddHandler(InitializedEvent, [this](Xaml::BaseObject* sender, const Xaml::RoutedEventArgs&) {
        if (sender == this)
            SetDataContext(data.GetPtr());
    });
    Xaml::GUI::LoadComponent(this, Xaml::Uri("controls/TutorialNotification.xaml"));
}

// Accepts just the handler name "onNextClicked" for a button's Click; false tells the caller that
// the event was not connected here.
bool TutorialNotification::ConnectEvent(Xaml::BaseObject* source, const std::string& event, const std::string& handler) {
    auto* button = dynamic_cast<Xaml::ButtonBase*>(source);
    if (event != "Click" || handler != "onNextClicked" || !button)
        return false;
    button->AddHandler(Xaml::ButtonBase::ClickEvent,
                       [this](Xaml::BaseObject*, const Xaml::RoutedEventArgs&) { nextClicked.emit(true); });
    return true;
}

void TutorialNotification::setContent(const std::string& textKey, const std::optional<std::string>& imagePath,
                                      bool hideNext, bool hideProgress) {
    data->setText(textKey);
    auto* next = FindName<Xaml::ButtonBase>("NextButton");
    DH_ASSERT(next != nullptr, "could not find next button");
    if (next)
        next->SetVisibility(shown(!hideNext));
    auto* progress = FindName<Xaml::ProgressBar>("ProgressBar");
    DH_ASSERT(progress != nullptr, "could not find progress bar");
    if (progress)
        progress->SetVisibility(shown(!hideProgress));
    // Unlike the button and the bar, a missing picture element is tolerated without a report.
    auto* image = FindName<Xaml::FrameworkElement>("ImageContent");
    if (image)
        image->SetVisibility(shown(imagePath.has_value()));
    // Without a path the previous picture stays in the data and is merely collapsed. The new
    // bitmap's temporary reference lasts until setImage has taken its own.
    if (imagePath)
        data->setImage(Xaml::MakePtr<Xaml::BitmapImage>(*imagePath).GetPtr());
}

void TutorialNotification::setProgress(float fraction) {
    auto* progress = FindName<Xaml::ProgressBar>("ProgressBar");
    DH_ASSERT(progress != nullptr, "could not find progress bar");
    // The bar works in percent: 0.25 becomes 25. The value is passed on without clamping.
    if (progress)
        progress->SetValue(static_cast<double>(fraction) * 100.0);
}

void TutorialNotification::setFocusEngaged(bool engaged) {
    if (auto* notification = FindName<Xaml::Control>("Notification"))
        notification->SetIsFocusEngaged(engaged);
}

// Gives nothing when the frame is missing or not visible, so callers must handle an empty result.
std::optional<Xaml::Rect> TutorialNotification::shownBounds() {
    auto* frame = FindName<Xaml::FrameworkElement>("Frame");
    if (!frame || !frame->GetIsVisible())
        return std::nullopt;
    return frame->GetViewBounds();
}

} // namespace Graphics::GUI::DHNoesis::Elements
