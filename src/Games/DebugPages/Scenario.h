#pragma once

#include "Games/DebugPages/SubInterface.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Games {
class Controller;
}
namespace Games::Components {
class GameData;
}
namespace Simulation::Worlds {
class World;
}
namespace Simulation::Worlds::Serialisation {
struct ScenarioButton;
}
namespace Util {
class ObjectRegistry;
}

namespace Graphics::GUI::Interfaces::Debug {

// The "scenario" page: the developers' editor of settlement scenarios. It
// loads a scenario file of the asset folder (or the one being played), edits
// its record, saves it as scenarios/<id>.dhs and starts it; it can turn the
// current world into a new scenario, and offers cheats for the running one.
class Scenario : public SubInterface {
public:
    Scenario(Debug::Interface& debugInterface, Games::Controller& runner, Util::ObjectRegistry& registry,
             Simulation::Worlds::World& world);
    ~Scenario() override;

    void draw(const glm::ivec2& windowSize, const Simulation::Data::TimeElapsed& time) override;

    // Shared by every scenario page: the new scenario's id and the chosen button.
    static std::string& newScenarioId();
    static int& chosenButton();
    // The record being edited.
    Games::Components::GameData& getGameData() const { return *gameData; }
    // Why the last action did not happen; empty when it did.
    const std::string& getFailure() const { return failure; }

    // What the buttons do, also reached by tests.
    void loadScenario(const std::filesystem::path& file);
    void saveScenario();
    void startScenario();
    void createFromCurrentWorld();
    // The "Prerequisites" field's text split at every blank; a final empty piece is dropped.
    static std::vector<std::string> splitPrerequisites(const std::string& text);

private:
    void drawChooser();
    void drawEditor();
    void drawCheats();
    void drawWorld();
    void drawCamera();
    void drawDescription();
    void drawBuildings();
    void drawButtons(const char* label, std::vector<Simulation::Worlds::Serialisation::ScenarioButton>& buttons);
    void drawCurrencies();
    bool copyTerrainCamera();

    Games::Controller& runner;
    Util::ObjectRegistry& registry;
    Simulation::Worlds::World& world;
    std::shared_ptr<Games::Components::GameData> gameData;
    std::optional<std::filesystem::path> pendingScenarioPath;
    int scenarioIndex = 0;
    std::filesystem::path scenariosFolder;
    std::string failure;
};

} // namespace Graphics::GUI::Interfaces::Debug
