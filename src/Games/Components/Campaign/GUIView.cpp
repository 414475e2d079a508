/*
 * Builds the page's data from the campaign component, then waits for the page to be initialised
 * before it binds the data and finds the buttons. A click on either button leaves the page as a
 * signal with the value true.
 */
#include "Games/Components/Campaign/GUIView.h"

#include "Games/Components/CampaignData/Component.h"
#include "Games/Components/GameUI/ViewFunctions.h"
#include "Graphics/GUI/DHNoesis/Localisation.h"
#include "Graphics/GUI/DHNoesis/ViewInterface.h"
#include "Util/Assert.h"

#include <fmt/format.h>

namespace Games::Components::Campaign {

XAML_IMPLEMENT_TYPE(GUIView, "Page.Campaign", &Xaml::Page::StaticGetClassType())

namespace {
CampaignData::Component& campaignOf(Util::ObjectRegistry& registry) {
    auto* registered = registry.find<CampaignData::Component>();
    return registered ? *registered : CampaignData::Component::instance();
}

// Taking the notice empties it in the campaign, so a page built later gets an empty string and
// shows nothing.
std::string progressNotice(CampaignData::Component& campaign) {
    const auto notice = campaign.takeNotice();
    return notice.key.empty() ? std::string()
                              : Graphics::GUI::DHNoesis::Localisation::instance().translate(notice.key, notice.values);
}
} // namespace

// currentRegistry must be set before a page is created. The registry member is declared before the
// data, whose initialiser already reads it.
GUIView::GUIView()
    : registry(*Graphics::GUI::DHNoesis::currentRegistry),
      data(Xaml::MakePtr<GUIData>(campaignOf(registry).getScenarios(), progressNotice(campaignOf(registry)))) {
    GameUI::consumeMouseEvents(this);
    AddHandler(InitializedEvent, [this](Xaml::BaseObject* sender, const Xaml::RoutedEventArgs&) {
        if (sender != this)
            return;
        SetDataContext(data.GetPtr());
        connectButton("StartMission", startMission);
        connectButton("Back", back);
    });
}

// The handler keeps a reference to the signal, so the signal must live as long as the button can
// be clicked.
void GUIView::connectButton(const char* name, Util::Signal<bool>& signal) {
    auto* button = FindName<Xaml::ButtonBase>(name);
    DH_ASSERT(button != nullptr, fmt::format("could not find {} button", name));
    if (button)
        button->AddHandler(Xaml::ButtonBase::ClickEvent,
                           [&signal](Xaml::BaseObject*, const Xaml::RoutedEventArgs&) { signal.emit(true); });
}

} // namespace Games::Components::Campaign
