// The breakdowns the scenario shows: a currency's change by building kind on
// the HUD, and the chosen building's panel, catchment and road over the land.
#include "Games/Components/SettleScenario/Component.h"

#include "Display/Manager.h"
#include "Display/PathMaps.h"
#include "Games/Components/GameUI/Component.h"
#include "Games/Components/GameUI/GameGUIView.h"
#include "Graphics/GUI/DHNoesis/Elements/TutorialNotification.h"
#include "Graphics/GUI/DHNoesis/Tutorials.h"
#include "Games/Components/SettleScenario/GUI/Currency.h"
#include "Graphics/GUI/DHNoesis/Manager.h"
#include "Simulation/Biomes/Manager.h"
#include "Util/Scale.h"

#include <fmt/format.h>

#include <map>
#include <string>

namespace Games::Components::SettleScenario {

namespace {

// The land shows how the eight nearest buildings that matter shade a catchment.
constexpr size_t neighbourCount = 8;

// Indices handed to efficiencyLine to pick one entry of a building's efficiency. The enum is
// unscoped so that a value passes as a plain int. Not every index has a name here, so keep the
// explicit numbers when adding one.
enum Line : int { labourLine = 0, upkeepLine = 1, technologyLine = 2, specialLine = 3, millLine = 5,
                  productionLine = 6, distanceLine = 7, upkeepCost1Line = 8, upkeepCost2Line = 9 };

// Running totals of value1 and value2 over the buildings of one kind. Both are kept because the
// ratio is taken only after summing.
struct LineSum {
    double first = 0.0;
    double second = 0.0;
};

void addLine(LineSum& sum, const EfficiencyLine& line) {
    sum.first += line.value1;
    sum.second += line.value2;
}

// What makes a path's cost more than its length, as its ribbon colours it.
std::string roughStepsText(const Display::PathMaps::Path& path) {
    // Counts segments, not distance. A segment that is both over water and steep raises both
    // counters.
    int water = 0, steep = 0;
    for (const auto& segment : path) {
        water += (segment.flags & Display::PathMaps::overWater) ? 1 : 0;
        steep += (segment.flags & Display::PathMaps::overSteepGround) ? 1 : 0;
    }
    return distanceExplanation(water, steep);
}

} // namespace

// Does its work only while the toolbar asks for details. It walks the buildings once and groups
// their lines by kind, then writes the producing kinds before the consuming ones. The maps are
// ordered by type, so the rows keep their order from frame to frame.
void Component::updateCurrencyDetails() {
    if (!currencyToolbar->detailsRequested)
        return;
    const CurrencyType selected = currencyToolbar->selectedCurrency;
    std::map<BuildingType, LineSum> produced, consumed;
    for (const auto& [id, b] : buildings) {
        if (!b.enabled || b.type == BuildingType::CURRENCY_STORE)
            continue;
        const auto& lines = b.efficiency;
        if (const auto& line = efficiencyLine(lines, productionLine); line.valid && line.currency == selected)
            addLine(produced[b.type], line);
        // Distance counts as consumption beside the two upkeep costs. A building whose two upkeep
        // lines use the same currency adds both to its kind's sum. The map entry is made only on a
        // match, so kinds that don't touch the selected currency get no row.
        for (int index : {upkeepCost1Line, upkeepCost2Line, distanceLine})
            if (const auto& line = efficiencyLine(lines, index); line.valid && line.currency == selected)
                addLine(consumed[b.type], line);
    }
    auto detailLines = Xaml::MakePtr<CurrencyLines>();
    // The ratio is weighted by size, not averaged over buildings: lines of 10 and 5 and of 30 and
    // 30 sum to 40 and 35, a ratio of 0.875, where the mean of 0.5 and 1.0 would be 0.75.
    // Consumers pass false and get colour 0 whatever their ratio.
    auto addDetail = [&](BuildingType type, const LineSum& sum, bool colourByRatio) {
        // A kind whose lines add up to nothing has no ratio: it shows at its full rate.
        const double ratio = sum.first != 0.0 ? sum.second / sum.first : 1.0;
        detailLines->Add(Xaml::MakePtr<CurrencyDetailLine>(CurrencyLineValues{sum.first, sum.second, ratio, CurrencyType::NOTHING},
                                                           "building_" + buildingName(type),
                                                           uiManager.textColour(colourByRatio ? multiplierColour(ratio) : 0)));
    };
    for (const auto& [type, sum] : produced)
        addDetail(type, sum, true);
    for (const auto& [type, sum] : consumed)
        addDetail(type, sum, false);
    currencyToolbar->setDetailLines(detailLines);
    // The total is read from the currency's overall delta, not added up from the rows above.
    const double total = currency.overallDelta.amounts[size_t(selected)];
    currencyToolbar->setDetailTotal(float(total));
    const std::string name = currencyName(selected);
    currencyToolbar->setDetailName("currency_" + name);
    if (total < 0.0)
        currencyToolbar->setExplanation("currency_negative_" + name, true);
    else
        currencyToolbar->setExplanation("_blank", false);
    currencyToolbar->setDetailImage(Graphics::GUI::DHNoesis::loadImage("images/currency_" + name + ".png"));
}

void Component::updateHover() {
    const glm::vec3 point = terrainPointUnderMouse();
    if (!currentBuilding)
        return;
    fillBuildingDetails(*currentBuilding, currentBuilding->position);
    // The anchor follows the pointer until the details open, then keeps its last value, so the
    // panel stays put while the player reaches for its buttons.
    if (state != ShowingDetails)
        detailsAnchor = cursorPosition;
    // Only a building being placed or moved follows the terrain point; in the other states its
    // position must not change.
    if (state == Placing || state == Moving)
        currentBuilding->position = point;
}

// What a building's panel must not cover: the HUD's bars (the sidebar, the
// time and speed, the currencies, the scenario's own with its objectives
// when open), the tutorial's box and arrows.
std::vector<Xaml::Rect> Component::panelKeepClear() const {
    auto keepClear = uiManager.getTutorials().shownAnchorBounds();
    GameUI::GameGUIView* view = hud.getView();
    if (!view)
        return keepClear;
    if (const auto box = view->findTutorialNotification().shownBounds())
        keepClear.push_back(*box);
    // An element that is missing from the page or hidden is skipped, so a closed bar takes no room
    // from the panel.
    for (const char* bar : {"Sidebar", "TimeToolbar", "SettleCurrencyBar", "ScenarioToolbar", "ScenarioDetails"})
        if (const auto* element = view->FindName<Xaml::FrameworkElement>(bar); element && element->GetIsVisible())
            keepClear.push_back(element->GetViewBounds());
    return keepClear;
}

// Sorts candidates by squared ground distance, which gives the same order as the true distance
// without a root: offsets of 3 and 4 give the key 25. Height is ignored. A building other than a
// mill considers only those of lower currencyPriority, which also rules out itself.
void Component::listNeighbours(const Building& b) {
    std::map<float, const Building*> byDistance;
    for (const auto& [id, f] : buildings) {
        if (!f.enabled || (b.type != BuildingType::MILL && f.currencyPriority >= b.currencyPriority))
            continue;
        const float dz = b.position.z - f.position.z, dx = b.position.x - f.position.x;
        byDistance.emplace(dz * dz + dx * dx, &f);
    }
    std::vector<Simulation::Biomes::ExistingBuilding> entries;
    for (const auto& [d2, f] : byDistance) {
        // The limit applies to accepted entries, so a near building that doesn't count uses up no
        // slot and a farther one can take it.
        if (entries.size() == neighbourCount)
            break;
        const bool counts = b.type == BuildingType::MILL ? f->producedCurrency() == b.configuredCurrency : f->type != BuildingType::MILL;
        if (counts)
            entries.push_back({f->position.x, f->position.z, float(f->radius()), 1.0f});
    }
    // Pads the list to exactly eight: three neighbours leave five fillers far off the land with
    // radius 0. This also overwrites what the previously shown building had listed.
    entries.resize(neighbourCount, {-9999.0f, -9999.0f, 0.0f, 0.0f});
    Simulation::Biomes::Manager::instance().setExistingBuildings(entries);
}

// Refills the shared panel and the land overlay from one building. The neighbours are measured
// from b.position, while the catchment and the road start from the position argument; updateHover
// passes the same point for both.
void Component::fillBuildingDetails(Building& b, glm::vec3 position) {
    listNeighbours(b);
    auto currencyLines = Xaml::MakePtr<CurrencyLines>();
    auto efficiencyLines = Xaml::MakePtr<EfficiencyLines>();
    // A disabled building leaves both lists empty, but the rest of the panel is still filled,
    // including its switch.
    if (b.enabled) {
        struct Shown {
            int line;
            const char* name;
        };
        for (const Shown& shown : {Shown{productionLine, "settle_production"}, Shown{upkeepCost1Line, "settle_upkeep"},
                                   Shown{upkeepCost2Line, "settle_upkeep"}, Shown{distanceLine, "settle_distance"}}) {
            const auto& line = efficiencyLine(b.efficiency, shown.line);
            if (!line.valid)
                continue;
            // Distance has its own colour scale; production and upkeep share the multiplier's.
            const int colour = shown.line == distanceLine ? distanceColour(line.efficiency) : multiplierColour(line.efficiency);
            currencyLines->Add(Xaml::MakePtr<CurrencyDetailLine>(
                CurrencyLineValues{line.value1, line.value2, line.efficiency, line.currency}, shown.name,
                uiManager.textColour(colour)));
        }
        auto addEfficiency = [&](int index, const std::string& name, bool withValues) {
            const auto& line = efficiencyLine(b.efficiency, index);
            if (!line.valid)
                return;
            auto shown = Xaml::MakePtr<EfficiencyDetailLine>(name);
            // The percentage is cut, not rounded: an efficiency of 0.876 shows as 87%. Without
            // values the two number columns stay empty.
            shown->update(name, withValues ? fmt::format("{:.2f}", line.value1) : "",
                          withValues ? fmt::format("{:.2f}", line.value2) : "",
                          fmt::format("{:d}%", int(line.efficiency * 100.0)), withValues,
                          Xaml::Ptr<Xaml::SolidColorBrush>(uiManager.textColour(multiplierColour(line.efficiency))));
            efficiencyLines->Add(shown);
        };
        addEfficiency(labourLine, "efficiency_labour", true);
        addEfficiency(upkeepLine, "efficiency_upkeep", true);
        addEfficiency(technologyLine, "efficiency_technology", true);
        addEfficiency(specialLine, b.config().specialEfficiency, false);
        addEfficiency(millLine, "efficiency_mill", false);
    }
    // Everything below needs the page, the land overlay and road included; without one, only the
    // neighbours have been updated.
    OverlayView* view = getOverlay();
    if (!view)
        return;
    const std::string typeName = buildingName(b.type);
    view->setBuildingDetails(typeName.empty() ? "" : "building_" + typeName, fmt::format("{:.0f}", b.distance),
                             currencyLines, efficiencyLines);
    BuildingHover& hover = view->getHover();
    hover.setButtonsVisible(!b.preview && b.type != BuildingType::SETTLEMENT);
    hover.setLevel(unsigned(b.level));
    view->setBuildingOverlayVisible(true);
    view->setBuildingOverlayPosition(glm::vec2(detailsAnchor), panelKeepClear());
    // Only the details' panel stands still for its buttons; one that follows
    // the pointer would take the click meant for the land.
    view->setBuildingOverlayTakesClicks(state == ShowingDetails);
    hover.setUpgradeEnabled(b.canUpgrade());
    // Emits enabledChanged when the panel passes from an enabled building to a disabled one or
    // back. The value sent is then the one the building already has.
    hover.setEnabled(b.enabled);

    Display::TerrainOverlay& overlayUniforms = display.terrainOverlay;
    if (b.enabled) {
        overlayUniforms.setOverlayMode(3);
        // The circle is centred on the building's position, not on the cursor, which differs once
        // the details stand open.
        overlayUniforms.setMouse({position.x, position.z}, float(b.radius()));
        overlayUniforms.setIntensityCurrency(std::int32_t(b.producedCurrency()));
        overlayUniforms.buildingColour = catchmentColour(b, state == Placing || state == Moving);
    } else {
        overlayUniforms.setOverlayMode(0);
    }
    if (b.type == BuildingType::MILL) {
        view->setBuildingOverlayType(1);
        // A negative multiplier shows as 0; one of 0.25 shows as 25.
        hover.setProductionIncrease(std::max(0.0, b.efficiency.multiplier()) * 100.0);
    } else {
        view->setBuildingOverlayType(0);
    }
    hover.setBuildingExplanation("building_explanation_" + typeName);
    showCosts(b);
    if (b.type != BuildingType::SETTLEMENT) {
        // World coordinates become cells through worldScale. The same start goes to the display
        // and to roadPath, so the explanation describes the road that is drawn. The settlement has
        // no road and clears both.
        const glm::ivec2 start = Util::Scale::divide(glm::ivec2(int(position.x), int(position.z)), worldScale);
        display.setPathStart(start);
        display.pathVisible = true;
        hover.setDistanceExplanation(roughStepsText(display.heightCache.roadPath(start)));
    } else {
        display.pathVisible = false;
        hover.setDistanceExplanation("");
    }
    hover.setEnabledButton(b.type != BuildingType::SETTLEMENT);
}

// Uses the overlay without checking it, so call it only when the page exists, as
// fillBuildingDetails does. An unlisted costDisplay passes all zeros, which empties the cost row.
void Component::showCosts(const Building& b) {
    BuildingHover& hover = getOverlay()->getHover();
    switch (costDisplay) {
    case 1: hover.setCostAmounts(b.upgradeCost()); hover.setCostExplanation("cost_explanation_cost"); break;
    case 2: hover.setCostAmounts(b.moveCost()); hover.setCostExplanation("cost_explanation_cost"); break;
    case 3: hover.setCostAmounts(b.removalRefund()); hover.setCostExplanation("cost_explanation_refund"); break;
    case 4: hover.setCostAmounts(b.placementCost()); hover.setCostExplanation("cost_explanation_cost"); break;
    default: hover.setCostAmounts({}); hover.setCostExplanation("_blank"); break;
    }
}

} // namespace Games::Components::SettleScenario
