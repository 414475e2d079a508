#pragma once

#include "Controls/EditControl.h"
#include "Games/Components/Component.h"
#include "Games/Components/GameUI/SidebarButton.h"
#include "Games/Components/GameUI/TemperatureCharge.h"
#include "Games/Components/SettleScenario/Building.h"
#include "Games/Components/SettleScenario/GUI/Overlay.h"
#include "Games/Components/SettleScenario/Names.h"
#include "Graphics/GUI/DHNoesis/InterfaceTemplate.h"
#include "Simulation/Objects/Components/CurrencyRoot.h"
#include "Simulation/Objects/Type.h"
#include "Simulation/Worlds/Serialisation/ScenarioDescription.h"
#include "Util/Clock.h"
#include "Util/ObjectRegistry.h"
#include "Util/Services/Service.h"
#include "Util/Signal.h"
#include "Util/Time.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Kit {
class MouseEvent;
}

namespace Graphics {
class Window;
}

namespace Graphics::GUI::DHNoesis {
class Manager;
}

namespace Display {
class LandPositionProvider;
class Manager;
} // namespace Display

namespace Simulation::Tools {
class HeightProvider;
}

namespace Simulation::Worlds::Config {
struct Root;
}

namespace Simulation::Objects {
class ComponentGroup;
}

namespace Games::Components::GameUI {
class Component;
class Sidebar;
} // namespace Games::Components::GameUI

namespace Games::Components::CampaignData {
class Component;
}

namespace Games::Components::SettleScenario {

class CurrencyToolbarData;
class ScenarioData;
struct ObjectiveStatus;

// The settlement game on top of a world. Every game has one; until a
// scenario starts it stays out of the way (draws, updates and charges
// nothing). Buildings are objects of the object service: the scenario only
// mirrors them, asks for every change by message and learns the outcome
// from the answers, which wait in its queue until its update.
class Component : public Games::Components::Component,
                  public virtual Util::Listener,
                  public virtual Util::Services::Service,
                  public Controls::EditControl,
                  public GameUI::TemperatureCharge {
public:
    // The interaction states.
    enum State : int { Idle = 0, Placing = 1, Moving = 2, Hovering = 3, ShowingDetails = 4 };
    // A placement ruling: empty when allowed, else the text key of the refusal.
    using Verdict = std::optional<std::string>;

    Component(Graphics::Window& window, Simulation::Worlds::Config::Root& worldConfig,
              Simulation::Tools::HeightProvider& terrain, Display::Manager& display,
              Display::LandPositionProvider& landPositions, std::int64_t objectServiceId,
              Graphics::GUI::DHNoesis::Manager& uiManager, Util::ObjectRegistry& registry);
    ~Component() override;

    void startScenario(const Simulation::Worlds::Serialisation::ScenarioDescription& description);

    void update(const Simulation::Data::TimeElapsed& time) override;
    void drawTree(const glm::ivec2& windowSize, const Simulation::Data::TimeElapsed& time) override;

    // Terrain edits and temperature changes cost mana while a scenario runs.
    bool allowEdit(const Simulation::Worlds::WorldEdit& edit, glm::ivec2 pixel) override;
    bool chargeTemperatureChange(double change) override;

    // For the scenario debug page.
    void setChargeWorldEdits(bool value) { chargeWorldEdits = value; }
    bool chargesWorldEdits() const { return chargeWorldEdits; }
    void enableAllButtons();
    void exportBuildings(Simulation::Worlds::Serialisation::ScenarioDescription& description) const;
    void grantDebugCurrency();
    void completeScenario();

    // Window listeners; true consumes the event.
    bool onMouseDown(Kit::MouseEvent& event);
    bool onMouseMove(Kit::MouseEvent& event);
    bool onMouseDrag(Kit::MouseEvent& event);
    void onBuildingButtonSelected(GameUI::SidebarButton button);
    void onBuildingButtonDeselected(GameUI::SidebarButton button);

    bool isRunning() const { return running; }
    bool isFinished() const { return finished; }
    int getState() const { return state; }
    Building* getCurrentBuilding() const { return currentBuilding; }
    Building* getSettlement() const { return settlement; }
    const std::map<std::int64_t, Building>& getBuildings() const { return buildings; }
    const Simulation::Objects::Components::CurrencyRoot& getCurrency() const { return currency; }
    const Simulation::Worlds::Serialisation::ScenarioDescription& getScenario() const { return scenario; }
    int getHoverGrace() const { return hoverGrace; }
    int getCostDisplay() const { return costDisplay; }
    CurrencyToolbarData& getCurrencyToolbar() const { return *currencyToolbar; }
    ScenarioData& getScenarioPanel() const { return *scenarioPanel; }
    OverlayView* getOverlay() const { return overlay ? overlay->page : nullptr; }

    // The building type each building button of the sidebar places.
    static BuildingType buildingTypeForButton(GameUI::SidebarButton button);

    Util::Signal<bool> exitRequested;
    // A building the player set down, moved, removed, upgraded, switched on
    // or off, or a mill given another currency: what a save holds changed.
    // Refusals, previews and the scenario's own buildings say nothing.
    Util::Signal<bool> changed;
    Util::Signal<bool> scenarioDetailsShown;
    Util::Signal<bool> buildingEnabledChanged;
    Util::Signal<bool> upgradeRequested;
    Util::Signal<BuildingType> placingStarted;
    Util::Signal<BuildingType> buildingPlaced;

protected:
    void handleMessage(std::unique_ptr<Util::Services::MessageWrapper> message) override;

private:
    // Construction.
    void makeOverlay();
    void connectSidebar();
    void registerMouse();
    void resetInterface();
    GameUI::Sidebar* sidebar() const;
    CampaignData::Component& campaign() const;

    // Every frame while running.
    void updateCurrencies();
    void updateCurrencyDetails();
    void updateCostText(const Util::Time& frameTime);
    void updateHover();
    void updatePreview();
    void updateObjectives();
    // The tutorial manager's completed flag; false while the game has none.
    bool tutorialCompleted() const;
    void subscribe();

    // Messages.
    void onGroup(Simulation::Objects::ComponentGroup& group);
    void mirrorBuildings(Simulation::Objects::ComponentGroup& group);
    void onRayCast(std::uint64_t entity, bool hit, Simulation::Objects::Type type);
    // The answer to an add: the objects made for the request of that id.
    void onBuildingAdded(std::int64_t id, const std::vector<std::uint64_t>& entities);
    void onObjectRemoved(std::uint64_t entity);
    void grantStartingCurrency();
    void addScenarioBuildings();
    // A new record in `buildings`, under its id.
    Building& addRecord(glm::vec3 position, glm::ivec2 cell, BuildingType type);
    // The requests to the object service, each posted at once (Requests.cpp).
    void requestSubscription();
    void requestAddBuilding(const Building& b, bool preview);
    void requestAddObject(Simulation::Objects::Type type, glm::vec3 position, std::int64_t id);
    void requestUpdate(std::uint64_t entity, glm::vec3 position, bool preview);
    void requestHeightAnimation(std::uint64_t entity);
    void requestDeductCosts(std::uint64_t entity, bool placedBefore);
    void requestUpgrade(std::uint64_t entity);
    void requestRemove(std::uint64_t entity);
    void requestEnabled(std::uint64_t entity, bool enabled);
    void requestCurrency(std::uint64_t entity, CurrencyType currency);
    // The service subtracts the amount from the treasury: a negative one credits.
    void requestModifyCurrency(CurrencyType currency, double amount);

    // Charges.
    bool charge(double price, glm::ivec2 textPosition);
    // The button let go: the next edit starts a new stroke and its allowance.
    void endStroke();
    // The stroke spends no more until the button is let go; the player is told why.
    void stopStroke(const std::string& reasonKey);
    void clearStrokeStop();

    // The placement state machine.
    void chooseBuilding(GameUI::SidebarButton button);
    void stateEnterPlacing(Building& b);
    void stateEnterMoving(Building& b);
    void stateEnterHovering(Building& b);
    void stateEnterShowingDetails(Building& b);
    void leavePlacing(bool keep);
    void leaveMoving(bool keep);
    void leaveHovering();
    void leaveShowingDetails();
    void leaveState();
    void resetState();
    void onEscape(void (Component::*handler)());
    void tryPlace();
    void cancelPlacing();
    void startMove();
    void confirmMove();
    void cancelMoving();
    void openDetails(Building& b);
    void closeDetails();
    void onRayHit(Building& b);
    void onRayMiss();
    void dismissHover();
    void onRemoveCommand();
    void onMoveCommand();
    void onUpgradeCommand();
    void onMillCurrencySelected(CurrencyType type);
    void onBuildingEnabledChanged(bool enabled);
    Verdict checkPlacement(const Building& b) const;
    Verdict checkUpgrade(const Building& b) const;
    Verdict checkCosts(const CurrencyAmounts& cost) const;
    void confirmPlacement(Building& b);
    void addCurrencyRoot();
    void removeBuilding(Building& b);
    void hideDetailsPanel();
    void showRefusal(const std::string& key, glm::ivec2 at);
    glm::vec3 terrainPointUnderMouse() const;
    Building* findByEntity(std::uint64_t entity);

    // The building panel (12.111).
    void fillBuildingDetails(Building& b, glm::vec3 position);
    void listNeighbours(const Building& b);
    void showCosts(const Building& b);
    std::vector<Xaml::Rect> panelKeepClear() const;

    Graphics::Window& window;
    Simulation::Worlds::Config::Root& worldConfig;
    Simulation::Tools::HeightProvider& terrain;
    Display::Manager& display;
    Display::LandPositionProvider& landPositions;
    std::int64_t objectServiceId;
    Graphics::GUI::DHNoesis::Manager& uiManager;
    Util::ObjectRegistry& registry;
    GameUI::Component& hud;

    std::unique_ptr<Graphics::GUI::DHNoesis::InterfaceTemplate<OverlayView>> overlay;
    Xaml::Ptr<CurrencyToolbarData> currencyToolbar;
    Xaml::Ptr<ScenarioData> scenarioPanel;

    int state = Idle;
    Building* currentBuilding = nullptr;
    Building* settlement = nullptr;
    std::map<std::int64_t, Building> buildings;
    Simulation::Objects::Components::CurrencyRoot currency;
    Simulation::Worlds::Serialisation::ScenarioDescription scenario;
    bool running = false;
    bool finished = false;
    bool populationReached = false;
    bool tutorialDone = false;
    bool chargeWorldEdits = true;
    bool startingCurrencyGranted = false;
    int worldScale = 1;
    glm::ivec2 worldCells{0};
    glm::ivec2 cursorPosition{0};
    glm::ivec2 detailsAnchor{0};
    int hoverGrace = 0;
    // The building whose pointed-at panel Escape put away, until the pointer leaves it.
    std::optional<std::int64_t> dismissedHover;
    // The handler of the state's Escape; resetting it ends the connection.
    std::unique_ptr<Util::Listener> inputConnection;
    std::optional<glm::vec3> positionBeforeMove;
    // What the details panel prices: 0 nothing, 1 upgrade, 2 move, 3 refund, 4 build.
    int costDisplay = 4;
    Util::Clock scenarioClock;
    // Charges summed for one floating text every half second.
    double accumulatedCost = 0.0;
    // The brush stroke under way: what it may spend, has spent, and whether
    // it was stopped (said once, for as long as the button stays down).
    std::optional<double> strokeBudget;
    double strokeSpent = 0.0;
    bool strokeStopped = false;
    glm::ivec2 costTextPosition{0};
    Util::Time costTextTimer = Util::Time::fromMilliseconds(0.0);
    Util::Time costTextInterval = Util::Time::fromSeconds(0.5);
};

} // namespace Games::Components::SettleScenario
