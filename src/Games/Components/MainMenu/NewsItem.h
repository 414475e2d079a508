#pragma once

#include "Graphics/GUI/DHNoesis/LocalisedString.h"
#include "Graphics/GUI/Noesis/Data.h"
#include "Platform/Xaml/DelegateCommand.h"
#include "Platform/Xaml/Media.h"

#include <functional>
#include <optional>
#include <string>

namespace Games::Components::MainMenu {

// The address the news item's button opens: the setting
// "community_invite_url" when it is an http or https address, else nothing
// (it is empty unless the player or a build sets it).
std::optional<std::string> communityInviteTarget(const std::string& address);

// The menu's one news entry: a title, a line of text, a picture and a button.
// The button's action answers with a notice for the player (empty when it
// did what it promised), shown under the button.
class NewsItem : public Noesis::Data {
public:
    using Click = std::function<std::string()>;

    NewsItem(const std::string& titleKey, const std::string& descriptionKey, const std::string& buttonTextKey,
             Xaml::Ptr<Xaml::BitmapImage> image, Click click);

    const std::string& getTitle() const { return title.getValue(); }
    const std::string& getDescription() const { return description.getValue(); }
    const std::string& getButtonText() const { return buttonText.getValue(); }
    Xaml::BitmapImage* getImage() const { return image.GetPtr(); }
    Xaml::DelegateCommand* getOnClick() const { return onClick.GetPtr(); }
    const std::string& getNotice() const { return notice; }

private:
    Graphics::GUI::DHNoesis::LocalisedString title, description, buttonText;
    Xaml::Ptr<Xaml::BitmapImage> image;
    Click click;
    Xaml::Ptr<Xaml::DelegateCommand> onClick;
    std::string notice;
};

} // namespace Games::Components::MainMenu
