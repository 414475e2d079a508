/*
 * Turns a scenario into an NBT compound and back, and makes from its id the values that are never
 * stored. readScenario walks the compound's children once in whatever order they come and hands
 * nested lists to small readers that check ranges; writeScenario builds the same shape with
 * matching helpers. The text keys are rebuilt from the id on reading, while the path is set by
 * setId alone. Keys the reader does not know are passed over, and absent ones leave the defaults
 * of ScenarioDescription.
 */
#include "Simulation/Worlds/Serialisation/ScenarioDescription.h"

#include "Simulation/Worlds/Serialisation/Exception.h"
#include "Simulation/Worlds/Serialisation/FileStem.h"
#include "Util/Config.h"
#include "Util/Serialisation/NBT/Cast.h"
#include "Util/Serialisation/NBT/Lists.h"

#include <fmt/format.h>

namespace Simulation::Worlds::Serialisation {

namespace NBT = Util::Serialisation::NBT;

namespace {

// The keys are derived from the id, so this must run again after each change of it. An id of
// "river" gives MISSION_TITLE_river, MISSION_DESCRIPTION_river and MISSION_TIPS_river.
void setKeys(ScenarioDescription& scenario) {
    scenario.titleKey = fmt::format("MISSION_TITLE_{}", scenario.id);
    scenario.descriptionKey = fmt::format("MISSION_DESCRIPTION_{}", scenario.id);
    scenario.tipsKey = fmt::format("MISSION_TIPS_{}", scenario.id);
}

// NBT has no boolean tag: a byte of any value but 0 reads as true, though byteTag writes just 0 or
// 1.
bool flag(const NBT::Tag& tag) {
    return NBT::cast<NBT::TagByte>(tag).value != 0;
}

// The type is required and the position is not: a building without one stays at the origin. If a
// key is repeated, the last one counts.
ScenarioBuilding readBuilding(const NBT::TagCompound& compound) {
    ScenarioBuilding building;
    bool typed = false;
    for (const auto& child : compound.children) {
        if (child->name == "type") {
            building.type = NBT::cast<NBT::TagInt>(*child).value;
            typed = true;
        } else if (child->name == "position") {
            building.position = NBT::toVec3(NBT::cast<NBT::TagList>(*child));
        }
    }
    // The default type 0 is itself a valid building, so the range check below could not tell a
    // missing type from a settlement.
    if (!typed)
        throw Exception("Scenario building has no type");
    // With a typeCount of 11, type 10 passes and 11 is refused; the message names the last valid
    // type, hence the minus one.
    if (building.type < 0 || building.type >= ScenarioBuilding::typeCount)
        throw Exception(fmt::format("Scenario building type {} is outside 0 to {}", building.type,
                                    ScenarioBuilding::typeCount - 1));
    return building;
}

// Unlike a building's type, a missing "button" is no error: the entry keeps button 0, which passes
// the range check, and is visible unless told otherwise.
ScenarioButton readButton(const NBT::TagCompound& compound) {
    ScenarioButton entry;
    for (const auto& child : compound.children) {
        if (child->name == "button")
            entry.button = NBT::cast<NBT::TagInt>(*child).value;
        else if (child->name == "visible")
            entry.visible = flag(*child);
    }
    if (entry.button < 0 || entry.button >= ScenarioButton::buttonCount)
        throw Exception(fmt::format("Scenario button {} is outside 0 to {}", entry.button,
                                    ScenarioButton::buttonCount - 1));
    return entry;
}

// Adds to what the vector already holds rather than replacing it. A compound with both "rewards"
// and the alternative key "rewardPowers" therefore ends with the entries of both, in the order the
// keys appear.
template <typename Entry, typename Read>
void appendEntries(const NBT::Tag& tag, std::vector<Entry>& entries, Read read) {
    for (const auto& element : NBT::cast<NBT::TagList>(tag).children)
        entries.push_back(read(NBT::cast<NBT::TagCompound>(*element)));
}

// Amounts are taken by position; the names of the list's entries are not looked at. A list of
// three fills indices 0 to 2 and leaves 3 to 8 at zero, and entries past the ninth are ignored.
std::array<double, ScenarioDescription::currencyCount> readCurrency(const NBT::TagCompound& compound) {
    std::array<double, ScenarioDescription::currencyCount> amounts{};
    for (const auto& child : compound.children) {
        if (child->name != "amounts")
            continue;
        // If "amounts" appears twice, the second replaces the first whole; without this a shorter
        // second list would keep the tail of the first.
        amounts = {};
        const auto& list = NBT::cast<NBT::TagList>(*child);
        for (std::size_t i = 0; i < list.children.size() && i < amounts.size(); ++i)
            amounts[i] = NBT::cast<NBT::TagDouble>(*list.children[i]).value;
    }
    return amounts;
}

NBT::TagPtr byteTag(const std::string& name, bool value) {
    return std::make_unique<NBT::TagByte>(name, int8_t(value ? 1 : 0));
}

// One shape serves rewards, new powers and restrictions, told apart by the list's name. The
// element type is given explicitly, so an empty vector still makes a list of compounds.
NBT::TagPtr buttonList(const std::vector<ScenarioButton>& entries, const std::string& name) {
    std::vector<NBT::TagPtr> elements;
    for (const auto& entry : entries) {
        std::vector<NBT::TagPtr> children;
        children.push_back(std::make_unique<NBT::TagInt>("button", entry.button));
        children.push_back(byteTag("visible", entry.visible));
        elements.push_back(std::make_unique<NBT::TagCompound>("root", std::move(children)));
    }
    return std::make_unique<NBT::TagList>(std::move(elements), name, NBT::TagCompoundId);
}

// Mirrors readBuilding. Types are written as they are, so the caller must hold them within 0 to
// typeCount - 1 for the scenario to be readable again.
NBT::TagPtr buildingList(const std::vector<ScenarioBuilding>& buildings) {
    std::vector<NBT::TagPtr> elements;
    for (const auto& building : buildings) {
        std::vector<NBT::TagPtr> children;
        children.push_back(std::make_unique<NBT::TagInt>("type", building.type));
        children.push_back(NBT::fromVec3(building.position, "position"));
        elements.push_back(std::make_unique<NBT::TagCompound>("root", std::move(children)));
    }
    return std::make_unique<NBT::TagList>(std::move(elements), "buildings", NBT::TagCompoundId);
}

// The list sits one level down, inside a "currency" compound, where readCurrency looks for it. The
// order of the entries carries the meaning, so it must follow the indices of the array.
NBT::TagPtr currencyCompound(const std::array<double, ScenarioDescription::currencyCount>& amounts) {
    std::vector<NBT::TagPtr> elements;
    for (std::size_t i = 0; i < amounts.size(); ++i)
        elements.push_back(std::make_unique<NBT::TagDouble>(fmt::format("amount_{}", i), amounts[i]));
    std::vector<NBT::TagPtr> children;
    children.push_back(std::make_unique<NBT::TagList>(std::move(elements), "amounts", NBT::TagDoubleId));
    return std::make_unique<NBT::TagCompound>("currency", std::move(children));
}

} // namespace

void ScenarioDescription::setId(const std::string& value) {
    setId(value, Util::Config::assetsPath());
}

void ScenarioDescription::setId(const std::string& value, const std::filesystem::path& assetFolder) {
    // Must stay ahead of the assignments: an id refused here leaves the old id, keys and path in
    // agreement.
    checkFileStem(value, "scenario id");
    id = value;
    setKeys(*this);
    path = assetFolder / "scenarios" / fmt::format("{}.dhs", value);
}

// Assigns the id directly instead of through setId, so the path is left empty for the caller to
// fill. The completed and unlocked members are not stored either and keep their defaults.
ScenarioDescription readScenario(const NBT::Tag& tag) {
    ScenarioDescription scenario;
    for (const auto& child : NBT::cast<NBT::TagCompound>(tag).children) {
        const std::string& key = child->name;
        if (key == "id")
            scenario.id = NBT::cast<NBT::TagString>(*child).value;
        else if (key == "worldId")
            scenario.worldId = NBT::cast<NBT::TagString>(*child).value;
        else if (key == "tutorialName") {
            const auto& name = NBT::cast<NBT::TagString>(*child).value;
            // An empty name counts as no tutorial, the same as a missing key.
            scenario.tutorialName = name.empty() ? std::nullopt : std::optional<std::string>(name);
        } else if (key == "order")
            scenario.order = NBT::cast<NBT::TagInt>(*child).value;
        else if (key == "targetPopulation")
            scenario.targetPopulation = NBT::cast<NBT::TagInt>(*child).value;
        else if (key == "allPrereqsRequired")
            scenario.allPrereqsRequired = flag(*child);
        else if (key == "visible")
            scenario.visible = flag(*child);
        else if (key == "unlimitedEditing")
            scenario.unlimitedEditing = flag(*child);
        else if (key == "prerequisiteScenarios") {
            const auto& list = NBT::cast<NBT::TagList>(*child);
            // Here a repeated key replaces the earlier list, unlike the lists that go through
            // appendEntries.
            scenario.prerequisiteScenarios.clear();
            for (const auto& element : list.children)
                scenario.prerequisiteScenarios.push_back(NBT::cast<NBT::TagString>(*element).value);
        } else if (key == "cameraSettings") {
            scenario.cameraSettings = NBT::toCameraSettings(NBT::cast<NBT::TagCompound>(*child));
        } else if (key == "buildings")
            appendEntries(*child, scenario.buildings, readBuilding);
        else if (key == "rewards" || key == "rewardPowers")
            appendEntries(*child, scenario.rewards, readButton);
        else if (key == "newPowers")
            appendEntries(*child, scenario.newPowers, readButton);
        else if (key == "restrictions")
            appendEntries(*child, scenario.restrictions, readButton);
        else if (key == "currency")
            scenario.currency = readCurrency(NBT::cast<NBT::TagCompound>(*child));
    }
    // Waits until the loop is done because "id" may stand anywhere among the children.
    setKeys(scenario);
    return scenario;
}

std::unique_ptr<NBT::TagCompound> writeScenario(const ScenarioDescription& scenario) {
    std::vector<NBT::TagPtr> children;
    children.push_back(std::make_unique<NBT::TagString>("id", scenario.id));
    children.push_back(std::make_unique<NBT::TagInt>("order", scenario.order));
    // Left out when there is none; the reader's default is then already right.
    if (scenario.tutorialName)
        children.push_back(std::make_unique<NBT::TagString>("tutorialName", *scenario.tutorialName));
    children.push_back(byteTag("allPrereqsRequired", scenario.allPrereqsRequired));
    children.push_back(byteTag("visible", scenario.visible));
    children.push_back(byteTag("unlimitedEditing", scenario.unlimitedEditing));
    children.push_back(NBT::fromStrings(scenario.prerequisiteScenarios, "prerequisiteScenarios"));
    children.push_back(std::make_unique<NBT::TagString>("worldId", scenario.worldId));
    children.push_back(NBT::fromCameraSettings(scenario.cameraSettings, "cameraSettings"));
    children.push_back(std::make_unique<NBT::TagInt>("targetPopulation", scenario.targetPopulation));
    children.push_back(buildingList(scenario.buildings));
    children.push_back(buttonList(scenario.rewards, "rewards"));
    children.push_back(buttonList(scenario.newPowers, "newPowers"));
    children.push_back(buttonList(scenario.restrictions, "restrictions"));
    children.push_back(currencyCompound(scenario.currency));
    return std::make_unique<NBT::TagCompound>("root", std::move(children));
}

} // namespace Simulation::Worlds::Serialisation
