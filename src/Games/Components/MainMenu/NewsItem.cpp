/*
 * Decides which addresses the news button may open, and runs the button's action, publishing the
 * text it returns as the notice property.
 */
#include "Games/Components/MainMenu/NewsItem.h"

namespace Games::Components::MainMenu {

std::optional<std::string> communityInviteTarget(const std::string& address) {
    for (const char* scheme : {"https://", "http://"})
        if (address.size() > std::char_traits<char>::length(scheme) && address.rfind(scheme, 0) == 0)
            return address;
    return std::nullopt;
}

NewsItem::NewsItem(const std::string& titleKey, const std::string& descriptionKey, const std::string& buttonTextKey,
                   Xaml::Ptr<Xaml::BitmapImage> image, Click click)
    : title(titleKey, "title", *this), description(descriptionKey, "description", *this),
      buttonText(buttonTextKey, "button_text", *this), image(std::move(image)), click(std::move(click)),
      onClick(Xaml::MakePtr<Xaml::DelegateCommand>()) {
    Xaml::Reflection::RegisterType<NewsItem>("durnholt.NewsItem", [](Xaml::TypeClassBuilder<NewsItem>& builder) {
        builder.AddProperty("title", &NewsItem::getTitle);
        builder.AddProperty("description", &NewsItem::getDescription);
        builder.AddProperty("button_text", &NewsItem::getButtonText);
        builder.AddProperty("image", &NewsItem::getImage);
        builder.AddProperty("on_click", &NewsItem::getOnClick);
        builder.AddProperty("notice", &NewsItem::getNotice);
    });
    onClick->SetExecuteFunc([this](const Xaml::Value&) {
        if (!this->click)
            return;
        // Each click replaces the notice, so an empty answer clears the text an earlier click left
        // behind.
        notice = this->click();
        OnPropertyChanged("notice");
    });
}

} // namespace Games::Components::MainMenu
