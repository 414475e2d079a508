#pragma once

// Scenario files and progress files of a campaign in a folder of the test's own.
#include "Games/Campaign.h"
#include "Games/Components/CampaignData/Component.h"
#include "Simulation/Worlds/Serialisation/SaveFile.h"
#include "Simulation/Worlds/Serialisation/SaveSupport.h"
#include "Support/TempFolder.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace CampaignFiles {

using Simulation::Worlds::Serialisation::ScenarioButton;
using Simulation::Worlds::Serialisation::ScenarioDescription;

inline ScenarioDescription scenario(const std::string& id, int order, std::vector<std::string> prerequisites = {},
                                    bool allRequired = true) {
    ScenarioDescription description;
    description.id = id;
    description.order = order;
    description.prerequisiteScenarios = std::move(prerequisites);
    description.allPrereqsRequired = allRequired;
    return description;
}

// A world save carrying the scenario (or none), as the campaign's files are.
inline void writeScenarioFile(const std::filesystem::path& path, const std::optional<ScenarioDescription>& description,
                              glm::ivec2 size = {4, 4}) {
    auto file = Simulation::Worlds::Serialisation::SaveFile::setData(SaveSupport::sampleRecord(size));
    file.path = path;
    file.scenario = description;
    file.write();
}

inline void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A scenarios folder and a progress file beside it.
struct Campaign {
    Campaign() { std::filesystem::create_directories(scenarios()); }

    std::filesystem::path scenarios() const { return folder / "scenarios"; }
    std::filesystem::path progress() const { return folder / "campaign.sav"; }
    void add(const ScenarioDescription& description) {
        writeScenarioFile(scenarios() / (description.id + ".dhs"), description);
    }

    TempFolder folder;
};

// The campaign a test plays instead of the game's: whatever the test keeps
// here is what the campaign mode (and any mode a test registers it in) reads.
using Keeper = Games::Components::CampaignData::Component;
inline std::unique_ptr<Keeper>& keeper() {
    static std::unique_ptr<Keeper> kept;
    return kept;
}

class TestCampaign : public Games::Campaign {
public:
    explicit TestCampaign(Games::Controller& controller) : Campaign(controller) { registry.add(keeper().get()); }
};

} // namespace CampaignFiles
