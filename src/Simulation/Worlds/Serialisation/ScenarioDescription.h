#pragma once

#include "Util/Cameras/TerrainCameraSettings.h"
#include "Util/Serialisation/NBT/Tags.h"

#include <glm/vec3.hpp>

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Simulation::Worlds::Serialisation {

struct ScenarioBuilding {
    // Building types 0 (settlement) to 10 (mill).
    static constexpr std::int32_t typeCount = 11;
    std::int32_t type = 0;
    glm::vec3 position{0.0f};
};

struct ScenarioButton {
    // The sidebar's button ids, 0 to 50.
    static constexpr std::int32_t buttonCount = 51;
    std::int32_t button = 0;
    bool visible = true;
};

// What a scenario of the settlement game is: its texts, its place in the
// campaign, its start and its aims. Travels inside a save file.
class ScenarioDescription {
public:
    static constexpr int currencyCount = 9;

    // Sets the id, the text keys made from it and the scenario file's path
    // under the asset folder's "scenarios". An id that could leave that folder
    // is refused and nothing changes.
    void setId(const std::string& value);
    void setId(const std::string& value, const std::filesystem::path& assetFolder);

    std::string id;
    std::string titleKey;
    std::string descriptionKey;
    std::string tipsKey;
    std::string worldId;
    std::int32_t order = 0;
    std::optional<std::string> tutorialName;
    std::vector<std::string> prerequisiteScenarios;
    bool allPrereqsRequired = true;
    std::vector<ScenarioButton> rewards;
    std::vector<ScenarioButton> newPowers;
    std::vector<ScenarioButton> restrictions;
    bool completed = false;
    Controls::TerrainCameraSettings cameraSettings;
    std::int32_t targetPopulation = 1000;
    bool unlocked = true;
    bool visible = true;
    bool unlimitedEditing = false;
    std::vector<ScenarioBuilding> buildings;
    std::array<double, currencyCount> currency{};
    std::filesystem::path path;
};

ScenarioDescription readScenario(const Util::Serialisation::NBT::Tag& tag);
// The compound `root`; a save file renames it `scenario`.
std::unique_ptr<Util::Serialisation::NBT::TagCompound> writeScenario(const ScenarioDescription& scenario);

} // namespace Simulation::Worlds::Serialisation
