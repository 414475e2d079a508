#pragma once

#include "Games/Components/GameUI/ErrorData.h"
#include "Games/Components/GameUI/Feedback.h"
#include "Games/Components/GameUI/Sidebar.h"
#include "Games/Components/GameUI/Toolbar.h"
#include "Graphics/GUI/DHNoesis/Data/LocalisationData.h"
#include "Graphics/GUI/DHNoesis/LocalisedString.h"
#include "Platform/Xaml/Media.h"

#include <string>

namespace Games::Components::GameUI {

// The HUD page's root view model ("GameScreenData"): the sidebar, the
// feedback form, the error pop-up, the languages, the hover box's text and
// image, and the settlement game's views once it sets them.
class GameScreenData : public Noesis::Data {
public:
    GameScreenData(Util::ObjectRegistry& registry, SidebarItem::HoverCallback hover);

    // The page the sidebar shows its panels on.
    void setView(Xaml::FrameworkElement* view);
    // Once a frame.
    void update();
    // Both notify even when given what they hold.
    void setSettleCurrencies(const Xaml::Ptr<Xaml::BaseObject>& value);
    void setScenario(const Xaml::Ptr<Xaml::BaseObject>& value);
    // Notifies only on a change.
    void setHoverImage(const Xaml::Ptr<Xaml::ImageSource>& image);
    // Notifies "hover_text" only when the text (or key) changes.
    void setHoverText(const std::string& text, bool localised);

    Sidebar* getSidebar() const { return sidebar.GetPtr(); }
    Toolbar* getToolbar() const { return toolbar.GetPtr(); }
    Feedback* getFeedback() const { return feedback.GetPtr(); }
    ErrorData* getError() const { return error.GetPtr(); }
    Graphics::GUI::DHNoesis::LocalisationData* getLocalisation() const { return localisation.GetPtr(); }
    Xaml::BaseObject* getSettleCurrencies() const { return settle_currencies.GetPtr(); }
    Xaml::BaseObject* getScenario() const { return scenario.GetPtr(); }
    std::string getHoverText() const;
    Xaml::ImageSource* getHoverImage() const { return hover_image.GetPtr(); }

private:
    Xaml::Ptr<Sidebar> sidebar;
    Xaml::Ptr<Toolbar> toolbar;
    Xaml::Ptr<Feedback> feedback;
    Xaml::Ptr<ErrorData> error;
    Xaml::Ptr<Graphics::GUI::DHNoesis::LocalisationData> localisation;
    Xaml::Ptr<Xaml::BaseObject> settle_currencies;
    Xaml::Ptr<Xaml::BaseObject> scenario;
    Graphics::GUI::DHNoesis::LocalisedString hoverKey;
    std::string hoverText;
    bool hoverLocalised = false;
    Xaml::Ptr<Xaml::ImageSource> hover_image;
};

} // namespace Games::Components::GameUI
