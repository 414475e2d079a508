#pragma once

#include "Games/Components/Campaign/Mission.h"
#include "Games/Components/FileNotice.h"
#include "Graphics/GUI/DHNoesis/Data/LocalisationData.h"
#include "Graphics/GUI/Noesis/Data.h"
#include "Platform/Xaml/Collection.h"
#include "Simulation/Worlds/Serialisation/ScenarioDescription.h"

#include <string>
#include <vector>

namespace Games::Components::Campaign {

// The mission screen's view model ("CampaignGUIData"): one mission per
// campaign scenario, in campaign order, and the one the start button starts
// (the first at the outset), and what became of the player's progress file
// when it could not be read. Built once; later progress is not shown.
class GUIData : public Noesis::Data {
public:
    using Missions = Xaml::ObservableCollection<Mission>;

    GUIData(const std::vector<Simulation::Worlds::Serialisation::ScenarioDescription>& scenarios,
            const std::string& progressNotice = "");

    Graphics::GUI::DHNoesis::LocalisationData* getLocalisation() const { return localisation.GetPtr(); }
    Missions* getMissions() const { return missions.GetPtr(); }
    Mission* getSelectedMission() const { return selectedMission.GetPtr(); }
    FileNotice* getFileNotice() const { return fileNotice.GetPtr(); }
    // Null and the current mission are ignored.
    void setSelectedMission(Mission* mission);

private:
    Xaml::Ptr<Graphics::GUI::DHNoesis::LocalisationData> localisation;
    Xaml::Ptr<Missions> missions;
    Xaml::Ptr<Mission> selectedMission;
    Xaml::Ptr<FileNotice> fileNotice;
};

} // namespace Games::Components::Campaign
