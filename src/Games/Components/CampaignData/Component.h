#pragma once

#include "Games/Components/CampaignData/Progress.h"
#include "Games/Components/Component.h"
#include "Simulation/Worlds/Serialisation/ScenarioDescription.h"
#include "Util/Singleton.h"

#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Games::Components {
class GameData;
}

namespace Games::Components::CampaignData {

// The one keeper of the campaign: the scenarios of the asset folder's
// "scenarios" (found once, when first used), the player's progress in
// "campaign.sav", and the game data a scenario starts with. The record's
// `unlocked` flag is whether the player may play the scenario yet.
class Component : public Games::Components::Component, public Util::Singleton<Component> {
public:
    using Scenario = Simulation::Worlds::Serialisation::ScenarioDescription;

    // The game's own folders.
    Component();
    Component(const std::filesystem::path& scenariosFolder, std::filesystem::path progressFile);
    // Waits for the last save, so the file is never cut short at exit.
    ~Component() override;

    // In ascending `order`.
    const std::vector<Scenario>& getScenarios() const { return scenarios; }
    const Progress& getProgress() const { return progress; }

    // Records a won scenario, grants its rewards and saves in the background.
    void markCompleted(const Scenario& scenario);
    // The player's buttons less the scenario's restrictions; the progress is
    // not touched.
    ButtonStates buttonStatesFor(const Scenario& scenario) const;
    // The scenario file read whole, its world rebuilt; the reader's and the
    // generator's errors reach the caller.
    std::shared_ptr<GameData> loadScenario(const std::filesystem::path& file) const;

    // What the player is told on the campaign page about their progress file
    // (it could not be read; where the old one is kept): the dictionary's
    // key and the values of its slots; no key when all is well. Handed out
    // once: the page that shows it owns it.
    struct Notice {
        std::string key;
        std::vector<std::string> values;
    };
    Notice takeNotice() { return std::exchange(notice, {}); }

    // Blocks until the latest background save has ended.
    void waitForSave() const;

private:
    void scan(const std::filesystem::path& folder);
    void readProgressFile();
    // The progress could not be read and the file stays as it is: nothing
    // is written over it this session.
    void leaveProgressFile(const std::string& key, std::vector<std::string> values, const std::string& why);
    void updateStates();
    void triggerSave();

    std::vector<Scenario> scenarios;
    Progress progress;
    std::filesystem::path progressFile;
    Notice notice;
    bool progressFileStays = false;
    std::shared_future<void> pendingSave;
};

} // namespace Games::Components::CampaignData
