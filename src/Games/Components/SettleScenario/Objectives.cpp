// What a scenario asks of the player, worked out every frame, and the one
// moment it is won.
#include "Games/Components/SettleScenario/Component.h"

#include "Analytics/Send.h"
#include "Games/Components/CampaignData/Component.h"
#include "Games/Components/Tutorials/Manager.h"
#include "Games/Components/SettleScenario/GUI/Scenario.h"

#include <fmt/format.h>
#include <functional>
#include <vector>

namespace Games::Components::SettleScenario {

namespace {


// Asks the predicate about each record, so one loop serves all the building targets.
int countBuildings(const std::map<std::int64_t, Building>& buildings, const std::function<bool(const Building&)>& counts) {
    int count = 0;
    for (const auto& [id, record] : buildings)
        count += counts(record) ? 1 : 0;
    return count;
}

} // namespace

// Builds the list anew, completes the scenario if every entry is achieved, and only then fills the
// panel, so the panel shows the completion in the same pass.
void Component::updateObjectives() {
    std::vector<ObjectiveStatus> objectives;
    if (scenario.tutorialName) {
        // Latched: once done it stays done, and the tutorial manager is not asked again.
        tutorialDone = tutorialDone || tutorialCompleted();
        objectives.push_back({tutorialDone, "", "MISSION_TARGET_complete_tutorial"});
    }

    // The fraction is cut off, so 99.9 people count as 99.
    const int population = static_cast<int>(currency.store[CurrencyType::PEOPLE]);
    // Also latched. With a target of 500, reaching 510 and falling back to 480 leaves the
    // objective achieved while its text reads "480 / 500".
    populationReached = populationReached || population >= scenario.targetPopulation;
    if (scenario.targetPopulation != 0)
        objectives.push_back({populationReached, fmt::format("{} / {}", population, scenario.targetPopulation),
                              "MISSION_TARGET_population"});

    // These targets are not latched: a count that drops from 7 to 6 opens the objective again, so
    // they must hold in the same pass as the others.
    auto counted = [&](int count, int target, const char* key) {
        objectives.push_back({count >= target, fmt::format("{} / {}", count, target), key});
    };
    if (scenario.id == "settlements")
        counted(countBuildings(buildings, [](const Building& b) { return b.type == BuildingType::FARM && b.isWorking(); }),
                7, "MISSION_TARGET_farms");
    if (scenario.id == "fjords")
        counted(countBuildings(buildings, [](const Building& b) { return b.type == BuildingType::FARM && b.level > 1; }), 7,
                "MISSION_TARGET_farms_upgraded");
    // Judged by the present overall change, not by the stock, and open again if it falls below
    // 100.
    if (scenario.id == "wood") {
        const double delta = currency.overallDelta[CurrencyType::WOOD];
        objectives.push_back({delta >= 100.0, fmt::format("{:.0f} / 100", delta), "MISSION_TARGET_wood"});
    }
    if (scenario.id == "temples")
        counted(countBuildings(buildings,
                               [](const Building& b) {
                                   // The comparison is strict, so a temple at exactly 1.0 does not
                                   // count.
                                   return b.type == BuildingType::TEMPLE && b.efficiency.production.value2 > 1.0;
                               }),
                5, "MISSION_TARGET_temples");

    // An empty list leaves this true, so a scenario that adds no objective counts as achieved on
    // its first pass.
    bool allAchieved = true;
    for (const ObjectiveStatus& objective : objectives)
        allAchieved = allAchieved && objective.achieved;
    // finished keeps completeScenario from running again on later passes, when the objectives are
    // usually still achieved.
    if (allAchieved && !finished)
        completeScenario();

    scenarioPanel->setComplete(finished);
    scenarioPanel->setTitle(scenario.titleKey);
    scenarioPanel->setDescription(scenario.descriptionKey);
    scenarioPanel->setObjectives(objectives);
}

// The play mode makes the tutorial manager before the first update.
bool Component::tutorialCompleted() const { return registry.get<Tutorials::Manager>().isCompleted(); }

// Records the win with the campaign, shows the message and sends the event. It has no guard of its
// own: the caller must test finished first, or the event would be sent again.
void Component::completeScenario() {
    campaign().markCompleted(scenario);
    finished = true;
    // Setting both latches keeps the population and tutorial objectives achieved in later passes,
    // whatever the live values do.
    populationReached = true;
    tutorialDone = true;
    // The overlay may be absent; the win is recorded and reported all the same.
    if (OverlayView* view = getOverlay())
        view->setScenarioCompletedVisible(true);
    Analytics::send(Analytics::Event("scenario_finished", {{"scenario_id", scenario.id},
                                                           {"outcome", "success"},
                                                           {"duration", scenarioClock.elapsed().seconds()}}));
}

} // namespace Games::Components::SettleScenario
