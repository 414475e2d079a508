/*
 * Edits one scenario record, gameData, through ImGui widgets that mostly write into it directly.
 * draw() shows the chooser while the record has no id and the editor once it has one, so loading
 * or creating a scenario is what switches the page over. Loading replaces gameData as a whole,
 * saving puts its world and its scenario into one file, and starting passes it to the controller.
 * Exceptions thrown on the way end in draw(), which keeps their text in failure and prints it
 * below the page. The cheats act on the settlement component found in the registry, not on the
 * record.
 */
#include "Games/DebugPages/Scenario.h"

#include "Controls/TerrainCamera.h"
#include "Games/Components/Camera/Component.h"
#include "Games/Components/CampaignData/Component.h"
#include "Games/Components/GameData.h"
#include "Games/Components/GameUI/SidebarButton.h"
#include "Games/Components/SettleScenario/Component.h"
#include "Games/Controller.h"
#include "Graphics/GUI/ImGui/Context.h"
#include "Graphics/GUI/ImGui/Helpers.h"
#include "Simulation/Objects/Components/Building.h"
#include "Simulation/Objects/Components/Currency.h"
#include "Simulation/Worlds/Serialisation/SaveData.h"
#include "Simulation/Worlds/Serialisation/SaveFile.h"
#include "Simulation/Worlds/World.h"
#include "Util/Config.h"
#include "Util/Exception.h"
#include "Util/ObjectRegistry.h"
#include "Util/Time.h"

#include <fmt/format.h>
#include <imgui.h>

#include <algorithm>
#include <exception>

namespace Graphics::GUI::Interfaces::Debug {

namespace {

using Simulation::Worlds::Serialisation::ScenarioButton;
using Simulation::Worlds::Serialisation::ScenarioDescription;
using SettleComponent = Games::Components::SettleScenario::Component;

// Built on first use and then shared. A button without a name gets an empty text instead of being
// left out, because the position in this list doubles as the button's id in drawButtons.
const std::vector<std::string>& buttonTexts() {
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> made;
        for (std::int32_t id = 0; id < ScenarioButton::buttonCount; ++id) {
            const char* name = Games::Components::GameUI::sidebarButtonName(Games::Components::GameUI::SidebarButton(id));
            made.emplace_back(name ? name : "");
        }
        return made;
    }();
    return texts;
}

std::string buttonText(std::int32_t id) {
    return id >= 0 && id < ScenarioButton::buttonCount ? buttonTexts()[size_t(id)] : "";
}

// Types 0 to 10 are looked up; for others the text is empty and typeName is not called.
std::string buildingText(std::int32_t type) {
    return std::string(type >= 0 && type < 11 ? Simulation::Objects::Components::Building::typeName(type) : "");
}

// The playing settlement component, when a scenario runs.
SettleComponent* playing(Util::ObjectRegistry& registry) {
    // The component can be registered while no scenario runs, so both are tested and callers have
    // a single pointer to check.
    auto* settle = registry.find<SettleComponent>();
    return settle && settle->isRunning() ? settle : nullptr;
}

} // namespace

Scenario::Scenario(Debug::Interface& debugInterface, Games::Controller& runner, Util::ObjectRegistry& registry,
                   Simulation::Worlds::World& world)
    : SubInterface("scenario", debugInterface), runner(runner), registry(registry), world(world),
      gameData(std::make_shared<Games::Components::GameData>()),
      scenariosFolder(Util::Config::assetsPath() / "scenarios") {
    // drawEditor, copyTerrainCamera and others dereference the scenario without a test, so it is
    // filled from the start and again wherever gameData is replaced.
    gameData->scenario = ScenarioDescription{};
    // Only noted here. The first draw does the loading, where an exception from a broken file is
    // caught and shown instead of leaving the constructor.
    if (SettleComponent* settle = playing(registry); settle && !settle->getScenario().path.empty())
        pendingScenarioPath = settle->getScenario().path;
}

Scenario::~Scenario() = default;

std::string& Scenario::newScenarioId() {
    static std::string id = "new_scenario";
    return id;
}

int& Scenario::chosenButton() {
    static int chosen = 0;
    return chosen;
}

// Text with two blanks between a and b gives three pieces: a, an empty one, and b. Keeping the
// empty piece lets drawDescription join the list back into the same text.
std::vector<std::string> Scenario::splitPrerequisites(const std::string& text) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t blank = text.find(' '); blank != std::string::npos; blank = text.find(' ', start)) {
        pieces.push_back(text.substr(start, blank - start));
        start = blank + 1;
    }
    if (start < text.size())
        pieces.push_back(text.substr(start));
    return pieces;
}

void Scenario::draw(const glm::ivec2&, const Simulation::Data::TimeElapsed&) {
    // A broken file or a refused id is shown on the page, not thrown out of the frame.
    try {
        if (pendingScenarioPath) {
            // Copied and reset before the load, so a file that throws is tried once and not again
            // on every draw.
            const std::filesystem::path path = *pendingScenarioPath;
            pendingScenarioPath.reset();
            loadScenario(path);
        }
        if (!gameData->scenario || gameData->scenario->id.empty())
            drawChooser();
        else
            drawEditor();
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (!failure.empty())
        ImGui::TextColored(ImVec4(1.0f, 0.5f, 0.5f, 1.0f), "%s", failure.c_str());
}

// When the load throws, the old record stays, since the assignment comes after the call.
// createFromCurrentWorld passes a path that lives inside the old record, so file must not be read
// once gameData has been replaced.
void Scenario::loadScenario(const std::filesystem::path& file) {
    gameData = Games::Components::CampaignData::Component::instance().loadScenario(file);
    if (!gameData->scenario)
        gameData->scenario = ScenarioDescription{};
    failure.clear();
}

void Scenario::drawChooser() {
    std::vector<std::string> files;
    std::error_code error;
    // With the error code, a missing folder gives an empty list instead of an exception. The
    // folder is read again on each draw, so new files appear without reopening the page.
    for (const auto& entry : std::filesystem::directory_iterator(scenariosFolder, error))
        if (entry.path().extension() == ".dhs")
            files.push_back(entry.path().filename().string());
    // Names from the folder may be in any script.
    if (auto* context = ImGui::Context::current().context)
        for (const auto& file : files)
            context->requestGlyphs(file);
    ImGui::Text("Load Scenario");
    ImGui::Combo("Scenario", &scenarioIndex, files);
    if (ImGui::Button("Load")) {
        // Emptied before the load, so a failed load does not leave the previous scenario's data
        // behind.
        gameData = std::make_shared<Games::Components::GameData>();
        gameData->scenario = ScenarioDescription{};
        // The index may be left from a longer list, or the list may be empty: with 3 files, 0 to 2
        // pass and 3 is refused.
        if (scenarioIndex >= 0 && scenarioIndex < int(files.size()))
            loadScenario(scenariosFolder / files[size_t(scenarioIndex)]);
        else
            failure = "no scenario file to load";
    }
    ImGui::Separator();
    ImGui::InputText("id", &newScenarioId());
    if (ImGui::Button("Create from current world"))
        createFromCurrentWorld();
}

// The order matters: the camera settings go into the record first, saveScenario refuses to write
// without a world, and the id is set before the save, which writes to scenario->path. The file is
// then read back, so what starts is what the file holds.
void Scenario::createFromCurrentWorld() {
    if (!copyTerrainCamera())
        return;
    gameData->world = world.shared_from_this();
    gameData->scenario->setId(newScenarioId());
    saveScenario();
    loadScenario(gameData->scenario->path);
    startScenario();
}

// Returns false and leaves the record untouched unless the camera component exists, is in terrain
// mode and really holds a TerrainCamera, which the cast tests at run time.
bool Scenario::copyTerrainCamera() {
    auto* camera = registry.find<Games::Components::Camera::Component>();
    if (!camera || camera->getCameraMode() != Games::Components::Camera::CameraMode::Terrain)
        return false;
    auto* terrain = dynamic_cast<Controls::TerrainCamera*>(camera->getCamera());
    if (!terrain)
        return false;
    gameData->scenario->cameraSettings = terrain->getSettings();
    // The settings live in two places, the scenario and the game data around it, and are set
    // together.
    gameData->settings = gameData->scenario->cameraSettings;
    return true;
}

void Scenario::saveScenario() {
    // world is an optional around a pointer, so both layers are tested before the double
    // dereference below.
    if (!gameData->world || !*gameData->world) {
        failure = "the scenario has no world to save; set it from the current world";
        return;
    }
    auto file = Simulation::Worlds::Serialisation::SaveFile::setData(
        Simulation::Worlds::Serialisation::SaveData::fromWorld(**gameData->world));
    // setData receives only the world's data, so the scenario and the target path have to be added
    // before write().
    file.scenario = *gameData->scenario;
    file.path = gameData->scenario->path;
    std::filesystem::create_directories(file.path.parent_path());
    file.write();
    failure.clear();
}

void Scenario::startScenario() {
    // The scenario's camera settings are the ones that count, so they are copied over once more
    // before the start.
    gameData->settings = gameData->scenario->cameraSettings;
    runner.request(Games::Controller::requestSwitch, {gameData, "default", Util::Time::fromMilliseconds(0)});
}

void Scenario::drawEditor() {
    // Nothing called from this method may replace gameData, as loadScenario does, or this
    // reference would dangle.
    ScenarioDescription& description = *gameData->scenario;
    // The widget edits a copy, and the record changes only through setId. Its exception is caught
    // here rather than in draw(), so the rest of the editor is still drawn.
    std::string id = description.id;
    if (ImGui::InputText("Unique Id", &id)) {
        // An id that could leave the scenarios folder is refused and nothing changes.
        try {
            description.setId(id);
            failure.clear();
        } catch (const ::Exception& error) {
            failure = error.what();
        }
    }
    drawCheats();
    if (ImGui::Button("Save Scenario"))
        saveScenario();
    ImGui::SameLine();
    if (ImGui::Button("Start Scenario"))
        startScenario();
    ImGui::Spacing();
    ImGui::Separator();
    ImGui::Spacing();
    drawWorld();
    drawCamera();
    drawDescription();
    if (ImGui::TreeNode("Tutorial")) {
        // An unset name is shown as empty text and stays unset until the field is edited.
        std::string tutorial = description.tutorialName.value_or("");
        if (ImGui::InputText("Tutorial Name", &tutorial))
            description.tutorialName = tutorial;
        ImGui::TreePop();
    }
    drawBuildings();
    drawButtons("Rewards", description.rewards);
    drawButtons("New Powers", description.newPowers);
    drawButtons("Restrictions", description.restrictions);
    drawCurrencies();
}

void Scenario::drawCheats() {
    SettleComponent* settle = playing(registry);
    if (!settle)
        return;
    if (ImGui::Button("Complete current scenario"))
        settle->completeScenario();
    // The box shows the opposite of the component's flag: ticked means that edits are not charged.
    // Switching it either way also calls enableAllButtons.
    bool free = !settle->chargesWorldEdits();
    if (ImGui::Checkbox("Editing Free", &free)) {
        settle->setChargeWorldEdits(!free);
        settle->enableAllButtons();
    }
    if (ImGui::Button("Give currency"))
        settle->grantDebugCurrency();
}

void Scenario::drawWorld() {
    if (!ImGui::TreeNode("World Data"))
        return;
    // Shares the live world instead of copying it, so a later save starts from the world as it is
    // then. shared_from_this requires the world to be owned by a shared_ptr.
    if (ImGui::Button("Set from current world"))
        gameData->world = world.shared_from_this();
    if (gameData->world && *gameData->world) {
        const glm::ivec2 size = (*gameData->world)->config.setup.dimensions;
        ImGui::Text("Size: %dx%d", size.x, size.y);
    } else {
        ImGui::Text("No world saved");
    }
    ImGui::TreePop();
}

void Scenario::drawCamera() {
    if (!ImGui::TreeNode("Camera Data"))
        return;
    auto* camera = registry.find<Games::Components::Camera::Component>();
    if (camera && camera->getCameraMode() == Games::Components::Camera::CameraMode::Terrain &&
        ImGui::Button("Set from current camera"))
        copyTerrainCamera();
    if (gameData->settings) {
        auto& settings = gameData->scenario->cameraSettings;
        // Writes three floats in a row from the address of x, so it relies on x, y and z lying
        // next to each other.
        ImGui::InputFloat3("Eye Position", &settings.eyePosition.x, "%.3f");
        ImGui::InputFloat("Pitch", &settings.pitch, 0.0f, 0.0f, "%.3f");
        ImGui::InputFloat("Yaw", &settings.yaw, 0.0f, 0.0f, "%.3f");
        gameData->settings = settings;
    } else {
        ImGui::Text("No camera settings saved");
    }
    ImGui::TreePop();
}

void Scenario::drawDescription() {
    if (!ImGui::TreeNode("Scenario Description"))
        return;
    ScenarioDescription& description = *gameData->scenario;
    ImGui::InputText("Name", &description.titleKey);
    ImGui::InputInt("Order", &description.order, 1, 100);
    ImGui::Checkbox("Visible", &description.visible);
    ImGui::Checkbox("Unlimited Editing", &description.unlimitedEditing);
    ImGui::InputInt("Target Population", &description.targetPopulation, 1, 100);
    std::string prerequisites;
    for (size_t i = 0; i < description.prerequisiteScenarios.size(); ++i)
        prerequisites += (i ? " " : "") + description.prerequisiteScenarios[i];
    if (ImGui::InputText("Prerequisites", &prerequisites))
        description.prerequisiteScenarios = splitPrerequisites(prerequisites);
    ImGui::Checkbox("Prerequisites all required", &description.allPrereqsRequired);
    ImGui::InputTextMultiline("Description", &description.descriptionKey);
    ImGui::InputTextMultiline("Tips", &description.tipsKey);
    ImGui::TreePop();
}

void Scenario::drawBuildings() {
    if (!ImGui::TreeNode("Building"))
        return;
    for (const auto& building : gameData->scenario->buildings)
        ImGui::TextUnformatted(fmt::format("Type: {}, Position: ({}, {}, {})", buildingText(building.type),
                                           building.position.x, building.position.y, building.position.z)
                                   .c_str());
    // Unlike the cheats, this only needs the component to exist, not a running scenario.
    if (SettleComponent* settle = registry.find<SettleComponent>(); settle && ImGui::Button("Set from current buildings")) {
        // Emptied before the export, so no entry of the previous list stays.
        gameData->scenario->buildings.clear();
        settle->exportBuildings(*gameData->scenario);
    }
    ImGui::TreePop();
}

void Scenario::drawButtons(const char* label, std::vector<ScenarioButton>& buttons) {
    if (!ImGui::TreeNode(label))
        return;
    for (auto it = buttons.begin(); it != buttons.end();) {
        // Every row uses the labels Visible and Remove; the pushed id tells the rows of different
        // buttons apart.
        ImGui::PushID(fmt::format("{}_{}", label, buttonText(it->button)).c_str());
        ImGui::TextUnformatted(buttonText(it->button).c_str());
        ImGui::SameLine();
        ImGui::Checkbox("Visible", &it->visible);
        ImGui::SameLine();
        const bool removed = ImGui::Button("Remove");
        ImGui::PopID();
        // erase invalidates the iterator and returns the entry after the removed one, which takes
        // the place of the step forward.
        it = removed ? buttons.erase(it) : it + 1;
    }
    ImGui::Combo("Button", &chosenButton(), buttonTexts());
    if (ImGui::Button("Add"))
        buttons.push_back({std::clamp(chosenButton(), 0, ScenarioButton::buttonCount - 1), true});
    ImGui::TreePop();
}

void Scenario::drawCurrencies() {
    if (!ImGui::TreeNode("Initial Currency"))
        return;
    auto& currency = gameData->scenario->currency;
    // The label is taken at the same index as the amount, so names needs an entry for each
    // currency, in the same order.
    for (size_t type = 0; type < currency.size(); ++type)
        ImGui::InputDouble(Simulation::Objects::Components::Currency::names[type], &currency[type], 1.0, 1.0, "%.f");
    // The same cheat as the one at the top, where the amounts are edited.
    if (SettleComponent* settle = playing(registry); settle && ImGui::Button("Give Currency"))
        settle->grantDebugCurrency();
    ImGui::TreePop();
}

} // namespace Graphics::GUI::Interfaces::Debug
