/*
 * Runs a settlement scenario on top of the game's HUD: it mirrors the scenario's buildings, feeds
 * the currency and scenario panels and listens to the sidebar and the mouse. The constructor wires
 * everything up and leaves the HUD in free play; startScenario then loads the description, places
 * its buildings and locks down the tools. From there update refreshes the panels and handles the
 * service's messages, and does nothing until the running flag is set. Changes to buildings go out
 * as requests to the object service.
 */
#include "Games/Components/SettleScenario/Component.h"

#include "Analytics/Send.h"
#include "Display/HeightCache.h"
#include "Games/Components/CampaignData/Component.h"
#include "Games/Components/CampaignData/SidebarConfig.h"
#include "Display/Manager.h"
#include "Games/Components/GameUI/Component.h"
#include "Games/Components/GameUI/RainfallData.h"
#include "Games/Components/GameUI/Sidebar.h"
#include "Games/Components/GameUI/SidebarItem.h"
#include "Games/Components/GameUI/TemperatureData.h"
#include "Games/Components/GameUI/Toolbar.h"
#include "Games/Components/SettleScenario/GUI/Currency.h"
#include "Games/Components/SettleScenario/GUI/Scenario.h"
#include "Graphics/GUI/DHNoesis/Manager.h"
#include "Graphics/Window.h"
#include "Simulation/Worlds/Config/Root.h"
#include "Util/Scale.h"
#include "Util/Services/Manager.h"

namespace Games::Components::SettleScenario {

namespace {

constexpr const char* listenerName = "settle_scenario_component";

// Turns the campaign's plain button ids into the sidebar's own type, which is what setButtonStates
// takes.
std::map<GameUI::SidebarButton, bool> sidebarStates(const CampaignData::ButtonStates& states) {
    std::map<GameUI::SidebarButton, bool> buttons;
    for (const auto& [id, enabled] : states)
        buttons[GameUI::SidebarButton(id)] = enabled;
    return buttons;
}

} // namespace

// The HUD component must already be in the registry, since it is fetched from there in the
// initialiser list. The component then registers itself under two types, its own and the
// temperature charge.
Component::Component(Graphics::Window& window, Simulation::Worlds::Config::Root& worldConfig,
                     Simulation::Tools::HeightProvider& terrain, Display::Manager& display,
                     Display::LandPositionProvider& landPositions, std::int64_t objectServiceId,
                     Graphics::GUI::DHNoesis::Manager& uiManager, Util::ObjectRegistry& registry)
    : Util::Services::Service("energy"), window(window), worldConfig(worldConfig), terrain(terrain), display(display),
      landPositions(landPositions), objectServiceId(objectServiceId), uiManager(uiManager), registry(registry),
      hud(registry.get<GameUI::Component>()) {
    setVisible(true);
    worldScale = worldConfig.setup.resolution;
    // The size of the world in cells: its dimensions divided by the resolution.
    // addScenarioBuildings divides positions by the same scale.
    worldCells = Util::Scale::divide(worldConfig.setup.dimensions, worldScale);
    registry.add<Component>(this);
    registry.add<GameUI::TemperatureCharge>(this);

    // Both panels must exist before makeOverlay and resetInterface run: the first hands the
    // scenario panel to the overlay's page, the second hides both.
    currencyToolbar = Xaml::MakePtr<CurrencyToolbarData>(registry);
    scenarioPanel = Xaml::MakePtr<ScenarioData>(registry);
    exitRequested.proxyFrom(*this, scenarioPanel->clicked);
    scenarioDetailsShown.proxyFrom(*this, scenarioPanel->detailsShown);
    makeOverlay();
    connectSidebar();
    if (GameUI::GameGUIView* view = hud.getView()) {
        view->setSettleCurrencies(Xaml::Ptr<Xaml::BaseObject>(currencyToolbar.GetPtr()));
        view->setScenario(Xaml::Ptr<Xaml::BaseObject>(scenarioPanel.GetPtr()));
    }
    registerMouse();
    updateCurrencyDetails();
    resetInterface();
}

void Component::makeOverlay() {
    overlay = std::make_unique<Graphics::GUI::DHNoesis::InterfaceTemplate<OverlayView>>(
        uiManager, "widgets/settle_scenario/Page.xaml", registry);
    overlay->coverWindow();
    overlay->visible = true;
    OverlayView* view = overlay->page;
    if (view) {
        view->removeClicked.connect(*this, [this](const bool&) { onRemoveCommand(); });
        view->moveClicked.connect(*this, [this](const bool&) { onMoveCommand(); });
        view->upgradeClicked.connect(*this, [this](const bool&) { onUpgradeCommand(); });
        // costDisplay records which button the pointer is over: 1 for upgrade, 2 for move, 3 for
        // remove and 0 for none.
        view->upgradeHovered.connect(*this, [this](const bool&) { costDisplay = 1; });
        view->moveHovered.connect(*this, [this](const bool&) { costDisplay = 2; });
        view->removeHovered.connect(*this, [this](const bool&) { costDisplay = 3; });
        view->unhovered.connect(*this, [this](const bool&) { costDisplay = 0; });
        view->setScenario(scenarioPanel.GetPtr());
    }
    // The child is passed as a raw pointer while the unique_ptr keeps ownership, so it has to be
    // removed again before the overlay is destroyed, as the destructor does.
    addChild(overlay.get());
    if (view) {
        // A second source for the same signal: the constructor already feeds it from the scenario
        // panel's click, so listeners need not know which of the two was used.
        exitRequested.proxyFrom(*this, view->exitClicked);
        view->millCurrencyChanged.connect(*this, [this](const CurrencyType& type) { onMillCurrencySelected(type); });
        view->enabledChanged.connect(*this, [this](const bool& value) { onBuildingEnabledChanged(value); });
    }
}

GameUI::Sidebar* Component::sidebar() const { return hud.sidebar(); }

// The campaign the play mode was given, as the campaign mode finds it; the
// game's own otherwise.
CampaignData::Component& Component::campaign() const {
    // The registry is searched on each call, so a campaign registered later is still picked up.
    auto* registered = registry.find<CampaignData::Component>();
    return registered ? *registered : CampaignData::Component::instance();
}

void Component::connectSidebar() {
    // Without a sidebar no handlers are connected, and the rest of the component still works.
    if (GameUI::Sidebar* bar = sidebar()) {
        bar->buildingSelected.connect(*this, [this](const GameUI::SidebarButton& b) { onBuildingButtonSelected(b); });
        bar->buildingDeselected.connect(*this, [this](const GameUI::SidebarButton& b) { onBuildingButtonDeselected(b); });
    }
}

void Component::registerMouse() {
    // All listeners share one name, so the destructor can drop them with a single call. They
    // capture this and must not outlive the component.
    window.addMouseDownListener(listenerName, [this](Kit::MouseEvent& event) { return onMouseDown(event); });
    window.addMouseMoveListener(listenerName, [this](Kit::MouseEvent& event) { return onMouseMove(event); });
    window.addMouseDragListener(listenerName, [this](Kit::MouseEvent& event) { return onMouseDrag(event); });
    window.addMouseUpListener(listenerName, [this](Kit::MouseEvent&) {
        endStroke();
        return false;
    });
    window.addListener(listenerName, 0);
}

// Free play: the HUD as the sandbox has it.
void Component::resetInterface() {
    // Each step here has its opposite in startScenario, apart from the erosion speed, which is set
    // only there. A HUD setting added to one of the two usually needs its counterpart in the
    // other.
    currencyToolbar->setVisible(false);
    if (GameUI::Sidebar* bar = sidebar()) {
        bar->setButtonStates(sidebarStates(CampaignData::allButtonsEnabled()));
        if (auto* temperature = bar->getTemperature())
            temperature->setVariation(true);
        if (auto* rainfall = bar->getRainfall())
            rainfall->setAdvancedVisible(true);
    }
    if (GameUI::GameGUIView* view = hud.getView())
        view->getData().getToolbar()->setTimeControlsVisible(true);
    scenarioPanel->setVisible(false);
    Analytics::setScenario("");
    display.heightCache.pathsEnabled = false;
}

void Component::enableAllButtons() {
    // Only the button states change; the panels, time controls and climate options stay as they
    // are.
    if (GameUI::Sidebar* bar = sidebar())
        bar->setButtonStates(sidebarStates(CampaignData::allButtonsEnabled()));
}

Component::~Component() {
    // The listeners go first, so no mouse event can reach a component that is being taken apart.
    window.removeListener(listenerName);
    // Leaving before the scenario has finished is reported as a failure with the time spent. This
    // comes before the scenario id is cleared below.
    if (running && !finished)
        Analytics::send(Analytics::Event("scenario_finished", {{"scenario_id", scenario.id},
                                                               {"outcome", "failure"},
                                                               {"duration", scenarioClock.elapsed().seconds()}}));
    Analytics::setScenario("");
    disconnectAll();
    inputConnection.reset();
    if (overlay) {
        removeChild(overlay.get());
        overlay.reset();
    }
}

void Component::startScenario(const Simulation::Worlds::Serialisation::ScenarioDescription& description) {
    scenario = description;
    // The flag is only ever switched off here; a scenario without unlimited editing leaves it as
    // it was.
    if (scenario.unlimitedEditing)
        chargeWorldEdits = false;
    // Records are made before running is set, so the first update that does any work already finds
    // them.
    addScenarioBuildings();
    running = true;
    currencyToolbar->setVisible(true);
    if (GameUI::GameGUIView* view = hud.getView()) {
        view->getData().getToolbar()->setErosionSpeed(2);
        view->getData().getToolbar()->setTimeControlsVisible(false);
    }
    if (GameUI::Sidebar* bar = sidebar()) {
        // The campaign decides which buttons are enabled; the loop below only adds the reason
        // shown on restricted ones, and skips a restriction whose button has no item in the
        // sidebar.
        bar->setButtonStates(sidebarStates(campaign().buttonStatesFor(scenario)));
        // The rest of the locked tools wait for the mission that unlocks them.
        for (const auto& restriction : scenario.restrictions)
            if (GameUI::SidebarItem* item = bar->findItem(GameUI::SidebarButton(restriction.button)))
                item->setLockedReason("sidebar_locked_withheld");
    }
    scenarioPanel->setVisible(true);
    Analytics::setScenario(scenario.id);
    Analytics::send(Analytics::Event("scenario_started", {{"scenario_id", scenario.id}}));
    if (GameUI::Sidebar* bar = sidebar()) {
        if (auto* temperature = bar->getTemperature())
            temperature->setVariation(false);
        if (auto* rainfall = bar->getRainfall())
            rainfall->setAdvancedVisible(false);
    }
    display.heightCache.pathsEnabled = true;
}

void Component::addScenarioBuildings() {
    for (const auto& entry : scenario.buildings) {
        // The cell comes from x and z, as y is the height. The casts cut off the fraction before
        // the division, so an x of 1030.7 counts as 1030.
        const glm::ivec2 cell = Util::Scale::divide(glm::ivec2(glm::ivec2(entry.position.x, entry.position.z)), worldScale);
        Building& record = addRecord(entry.position, cell, BuildingType(entry.type));
        // The constructor makes a record a preview that is not paid for. A scenario's building
        // stands from the start, so both flags are turned round before the request goes out.
        record.preview = false;
        record.costsPaid = true;
        requestAddBuilding(record, false);
    }
}

// Made in its place in the map: a copy of a record would take a new id.
Building& Component::addRecord(glm::vec3 position, glm::ivec2 cell, BuildingType type) {
    // The id is known only once the record exists, so it is built under the provisional key 0,
    // which must be free: otherwise emplace would hand back the record already there.
    const auto made = buildings.emplace(std::piecewise_construct, std::forward_as_tuple(0),
                                        std::forward_as_tuple(position, cell, type));
    // Taking the node out and putting it back changes the key without copying or moving the
    // record, so its address stays the same and the returned reference is good until the record is
    // erased.
    auto node = buildings.extract(made.first);
    node.key() = node.mapped().getId();
    return buildings.insert(std::move(node)).position->second;
}

void Component::update(const Simulation::Data::TimeElapsed& time) {
    if (!running)
        return;
    // Shows the stock and the overall change of the nine currencies, which the panel addresses by
    // their number.
    for (std::int32_t type = 0; type < 9; ++type)
        currencyToolbar->setCurrency(type, currency.store.amounts[size_t(type)], currency.overallDelta.amounts[size_t(type)]);
    updateCurrencyDetails();
    updateCostText(time.frame);
    updateHover();
    updatePreview();
    updateObjectives();
    subscribe();
    process(999999.0f);
}

void Component::drawTree(const glm::ivec2& windowSize, const Simulation::Data::TimeElapsed& time) {
    // Until a scenario runs the base class is not called, so the overlay, though visible from
    // construction, is not drawn through here.
    if (running)
        Games::Components::Component::drawTree(windowSize, time);
}

void Component::subscribe() {
    requestSubscription();
}

void Component::exportBuildings(Simulation::Worlds::Serialisation::ScenarioDescription& description) const {
    // Entries are appended to whatever the description already holds, so a second call with the
    // same one would double them. Only type and position are kept, the two values
    // addScenarioBuildings reads back; the currency store is left out.
    for (const auto& [id, record] : buildings)
        if (record.type != BuildingType::CURRENCY_STORE)
            description.buildings.push_back({std::int32_t(record.type), record.position});
}

void Component::grantDebugCurrency() {
    // Sends one request for each currency number from 0 to 8, passing over PEOPLE.
    for (int type = 0; type < 9; ++type) {
        if (type == CurrencyType::PEOPLE)
            continue;
        requestModifyCurrency(CurrencyType(type), -10000.0);
    }
}

} // namespace Games::Components::SettleScenario
