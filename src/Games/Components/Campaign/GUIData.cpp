/*
 * Builds the data the mission screen binds to from the campaign's scenario records. Each record
 * becomes a card with its picture, rewards and restrictions, and the cards go into one collection
 * in the order given. The selection starts at the first card and then changes through
 * setSelectedMission, which tells the bindings.
 */
#include "Games/Components/Campaign/GUIData.h"

#include "Graphics/GUI/DHNoesis/ImageCache.h"
#include "Graphics/GUI/DHNoesis/Localisation.h"

#include <fmt/format.h>

namespace Games::Components::Campaign {

namespace {

using Scenario = Simulation::Worlds::Serialisation::ScenarioDescription;
using Powers = std::vector<Simulation::Worlds::Serialisation::ScenarioButton>;

// The powers the card shows: hidden ones are the scenario's secret.
Xaml::Ptr<Mission::Rewards> shownRewards(const Powers& powers) {
    // Rewards and restrictions have the same record type, so makeMission uses this for both.
    auto rewards = Xaml::MakePtr<Mission::Rewards>();
    for (const auto& power : powers)
        if (power.visible)
            rewards->Add(Xaml::MakePtr<MissionReward>(power.button));
    return rewards;
}

Xaml::Ptr<Mission> makeMission(const Scenario& scenario, const Xaml::Ptr<Xaml::BitmapImage>& defaultImage) {
    // The picture is looked up by scenario id: an id of "intro" asks for
    // images/scenarios/intro.png. Without one the card shares the default picture, which is
    // fetched once for the whole list.
    auto image = Graphics::GUI::DHNoesis::ImageCache::instance().get(fmt::format("images/scenarios/{}.png", scenario.id));
    auto mission = Xaml::MakePtr<Mission>(scenario.id, scenario.path, image ? image : defaultImage, scenario.completed,
                                          scenario.unlocked);
    mission->setRewards(shownRewards(scenario.newPowers));
    mission->setRestrictions(shownRewards(scenario.restrictions));
    return mission;
}

} // namespace

GUIData::GUIData(const std::vector<Scenario>& scenarios, const std::string& progressNotice)
    : localisation(Graphics::GUI::DHNoesis::Localisation::instance().getData()), missions(Xaml::MakePtr<Missions>()),
      fileNotice(Xaml::MakePtr<FileNotice>(progressNotice.empty() ? std::vector<std::string>{}
                                                                   : std::vector<std::string>{progressNotice})) {
    // The page's bindings find the properties by these strings. "selected_mission" must stay the
    // same as the name setSelectedMission announces, or the page would not follow a change.
    Xaml::Reflection::RegisterType<GUIData>("CampaignGUIData", [](Xaml::TypeClassBuilder<GUIData>& builder) {
        builder.AddProperty("localisation", &GUIData::getLocalisation);
        builder.AddProperty("missions", &GUIData::getMissions);
        builder.AddProperty("selected_mission", &GUIData::getSelectedMission, &GUIData::setSelectedMission);
        builder.AddProperty("file_notice", &GUIData::getFileNotice);
    });
    const auto defaultImage = Graphics::GUI::DHNoesis::ImageCache::instance().get("images/scenarios/default.png");
    for (const auto& scenario : scenarios)
        missions->Add(makeMission(scenario, defaultImage));
    selectedMission = missions->Get(0);
}

void GUIData::setSelectedMission(Mission* mission) {
    // Ignoring null keeps a selection in place when a list clears its own, and ignoring the
    // current mission spares the bindings a needless notification.
    if (!mission || mission == selectedMission.GetPtr())
        return;
    selectedMission = mission;
    OnPropertyChanged("selected_mission");
}

} // namespace Games::Components::Campaign
