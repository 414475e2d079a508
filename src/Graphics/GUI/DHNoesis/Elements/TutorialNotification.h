#pragma once

#include "Graphics/GUI/DHNoesis/Elements/TutorialData.h"
#include "Platform/Xaml/Controls.h"
#include "Util/Signal.h"

#include <optional>
#include <string>

namespace Graphics::GUI::DHNoesis::Elements {

// The tutorial's message box: a text, an optional picture, a progress bar
// and a "next" button, presented while its "Notification" is focus-engaged.
class TutorialNotification : public Xaml::UserControl {
    XAML_DECLARE_TYPE(TutorialNotification)
public:
    TutorialNotification();

    // The picture is shown when a path (below the UI folder) is given and
    // collapsed when none is.
    void setContent(const std::string& textKey, const std::optional<std::string>& imagePath, bool hideNext,
                    bool hideProgress);
    // 0 to 1.
    void setProgress(float fraction);
    void setFocusEngaged(bool engaged);
    // Where the box stands on the window while it is shown.
    std::optional<Xaml::Rect> shownBounds();

    bool ConnectEvent(Xaml::BaseObject* source, const std::string& event, const std::string& handler) override;

    TutorialData& getData() { return *data; }

    Util::Signal<bool> nextClicked;

private:
    Xaml::Ptr<TutorialData> data;
};

} // namespace Graphics::GUI::DHNoesis::Elements
