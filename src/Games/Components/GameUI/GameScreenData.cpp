/*
 * Root data object behind the game's HUD page. The constructor builds the child view models and
 * registers the property names the page binds to, and a feedback failure is routed into the error
 * pop-up. The frame update goes on to the sidebar and toolbar, while the setters store a value and
 * then raise the change under its registered name. Hover text has two stores, a language key and a
 * plain string, with a flag telling which one is current.
 */
#include "Games/Components/GameUI/GameScreenData.h"

#include "Graphics/GUI/DHNoesis/Localisation.h"
#include "Platform/Xaml/FrameworkElement.h"

namespace Games::Components::GameUI {

GameScreenData::GameScreenData(Util::ObjectRegistry& registry, SidebarItem::HoverCallback hover)
    : sidebar(Xaml::MakePtr<Sidebar>(registry, std::move(hover))), toolbar(Xaml::MakePtr<Toolbar>(registry)), feedback(Xaml::MakePtr<Feedback>(registry)),
      error(Xaml::MakePtr<ErrorData>(registry)),
      localisation(Graphics::GUI::DHNoesis::Localisation::instance().getData()) {
    Xaml::Reflection::RegisterType<GameScreenData>(
        "GameScreenData", [](Xaml::TypeClassBuilder<GameScreenData>& builder) {
            builder.AddProperty("sidebar", &GameScreenData::getSidebar);
            builder.AddProperty("toolbar", &GameScreenData::getToolbar);
            builder.AddProperty("localisation", &GameScreenData::getLocalisation);
            builder.AddProperty("hover_text", &GameScreenData::getHoverText);
            builder.AddProperty("hover_image", &GameScreenData::getHoverImage);
            builder.AddProperty("settle_currencies", &GameScreenData::getSettleCurrencies);
            builder.AddProperty("scenario", &GameScreenData::getScenario);
            builder.AddProperty("feedback", &GameScreenData::getFeedback);
            builder.AddProperty("error", &GameScreenData::getError);
        });
    // The callback keeps a bare pointer to this object, so the feedback form must not report a
    // failure after it is gone.
    feedback->setFailureCallback([this](const std::string& message) { error->showMessage(message); });
}

void GameScreenData::setView(Xaml::FrameworkElement* view) {
    // A null view is passed on as well, so the sidebar learns that the page has gone.
    sidebar->setView(view);
    // The page's elements are gone with it; the toolbar drops its element.
    if (!view)
        toolbar->attachView(nullptr);
}

void GameScreenData::update() {
    sidebar->update();
    toolbar->update();
}

void GameScreenData::setSettleCurrencies(const Xaml::Ptr<Xaml::BaseObject>& value) {
    settle_currencies = value;
    OnPropertyChanged("settle_currencies");
}

void GameScreenData::setScenario(const Xaml::Ptr<Xaml::BaseObject>& value) {
    scenario = value;
    OnPropertyChanged("scenario");
}

void GameScreenData::setHoverImage(const Xaml::Ptr<Xaml::ImageSource>& image) {
    // Compares object identity, not picture content: a second source for the same picture counts
    // as a change, while null after null does not.
    if (image.GetPtr() == hover_image.GetPtr())
        return;
    hover_image = image;
    OnPropertyChanged("hover_image");
}

void GameScreenData::setHoverText(const std::string& text, bool localised) {
    hoverLocalised = localised;
    if (localised) {
        if (text == hoverKey.getKey())
            return;
        hoverKey.setKey(text);
    } else {
        if (text == hoverText)
            return;
        hoverText = text;
    }
    OnPropertyChanged("hover_text");
}

// The store not in use keeps its last value; the flag alone decides which is read.
std::string GameScreenData::getHoverText() const { return hoverLocalised ? hoverKey.getValue() : hoverText; }

} // namespace Games::Components::GameUI
