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
class NewsItem : public Noesis::Data {
public:
    NewsItem(const std::string& titleKey, const std::string& descriptionKey, const std::string& buttonTextKey,
             Xaml::Ptr<Xaml::BitmapImage> image, std::function<void()> click);

    const std::string& getTitle() const { return title.getValue(); }
    const std::string& getDescription() const { return description.getValue(); }
    const std::string& getButtonText() const { return buttonText.getValue(); }
    Xaml::BitmapImage* getImage() const { return image.GetPtr(); }
    Xaml::DelegateCommand* getOnClick() const { return onClick.GetPtr(); }

private:
    Graphics::GUI::DHNoesis::LocalisedString title, description, buttonText;
    Xaml::Ptr<Xaml::BitmapImage> image;
    std::function<void()> click;
    Xaml::Ptr<Xaml::DelegateCommand> onClick;
};

} // namespace Games::Components::MainMenu
