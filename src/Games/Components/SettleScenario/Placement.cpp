// The interaction half of the scenario: choosing, placing, hovering, opening,
// moving, upgrading, switching and removing buildings. Every change is a
// request to the object service; the records here only mirror its objects.
#include "Games/Components/SettleScenario/Component.h"

#include "Display/LandPositionProvider.h"
#include "Display/Manager.h"
#include "Games/Components/GameUI/Component.h"
#include "Graphics/GUI/DHNoesis/Localisation.h"
#include "Graphics/Window.h"
#include "Platform/Kit/Events.h"
#include "Simulation/Tools/HeightProvider.h"
#include "Util/Scale.h"

#include <array>

namespace Games::Components::SettleScenario {

namespace {

using GameUI::SidebarButton;


struct ButtonBuilding {
    SidebarButton button;
    BuildingType type;
};

constexpr std::array<ButtonBuilding, 10> buttonBuildings{{
    {SidebarButton::BUILD_SETTLEMENT, BuildingType::SETTLEMENT},
    {SidebarButton::BUILD_FARM, BuildingType::FARM},
    {SidebarButton::BUILD_LUMBERJACK, BuildingType::LUMBERJACK},
    {SidebarButton::BUILD_ROAD, BuildingType::ROAD},
    {SidebarButton::BUILD_STABLE, BuildingType::STABLE},
    {SidebarButton::BUILD_MINE, BuildingType::MINE},
    {SidebarButton::BUILD_QUARRY, BuildingType::QUARRY},
    {SidebarButton::BUILD_PORT, BuildingType::PORT},
    {SidebarButton::BUILD_TEMPLE, BuildingType::TEMPLE},
    {SidebarButton::BUILD_MILL, BuildingType::MILL},
}};

// Buildings closer than five cells stand in each other's way.
constexpr float minimumSpacingSquared = 25.0f;
// Two mills, or two temples, closer than this many world units share their catchment.
constexpr float sameKindSpacingUnits = 1400.0f;

// The refusals' texts, filled once per process.
const std::array<std::string, 9>& insufficientKeys() {
    static const std::array<std::string, 9> keys = [] {
        std::array<std::string, 9> made;
        // The index is the currency's number, so checkCosts can fetch the text with the same
        // counter it compares the amounts by.
        for (int type = 0; type < 9; ++type)
            made[size_t(type)] = "insufficient_" + currencyName(type);
        return made;
    }();
    return keys;
}

} // namespace

BuildingType Component::buildingTypeForButton(SidebarButton button) {
    for (const ButtonBuilding& entry : buttonBuildings)
        if (entry.button == button)
            return entry.type;
    DH_ASSERT(false, "unknown building type");
    return BuildingType::FARM;
}

// Works from the cursor position onMouseMove last stored, so callers such as updatePreview need no
// mouse event at hand.
glm::vec3 Component::terrainPointUnderMouse() const {
    return landPositions.landPosition(window.toNormalisedPosition(cursorPosition));
}

// The state decides what a left click means: set the building down, finish the move, open the
// details or close them. A right click cancels placing but not a move. True means the click was
// used.
bool Component::onMouseDown(Kit::MouseEvent& event) {
    if (event.isLeftDown()) {
        switch (state) {
        case Placing: tryPlace(); return true;
        case Moving: confirmMove(); return true;
        case Hovering: openDetails(*currentBuilding); return true;
        case ShowingDetails: closeDetails(); return true;
        default: return false;
        }
    }
    if (event.isRightDown() && state == Placing) {
        cancelPlacing();
        return true;
    }
    return false;
}

bool Component::onMouseMove(Kit::MouseEvent& event) {
    cursorPosition = event.getPos();
    return false;
}

bool Component::onMouseDrag(Kit::MouseEvent&) { return false; }

void Component::onBuildingButtonSelected(SidebarButton button) {
    if (running)
        chooseBuilding(button);
}

// The type is compared because another button may have been chosen meanwhile: when a mine is being
// placed, the deselection of the farm's button must not cancel it.
void Component::onBuildingButtonDeselected(SidebarButton button) {
    if (running && state == Placing && currentBuilding && buildingTypeForButton(button) == currentBuilding->type)
        cancelPlacing();
}

void Component::chooseBuilding(SidebarButton button) {
    leaveState();
    // Before the settlement stands only a settlement can be placed, and there is at most one.
    if ((button == SidebarButton::BUILD_SETTLEMENT) == (settlement != nullptr))
        return;
    // The zero position and cell are placeholders: stateEnterPlacing takes the position from the
    // pointer, and tryPlace works out the cell.
    stateEnterPlacing(addRecord(glm::vec3(0.0f), glm::ivec2(0), buildingTypeForButton(button)));
}

void Component::onEscape(void (Component::*handler)()) {
    // Assigning a new listener destroys the previous one, so a single Escape handler is held at a
    // time. Leaving a state resets it.
    inputConnection = std::make_unique<Util::Listener>();
    window.getInput().escape.connect(*inputConnection, [this, handler](const bool&) {
        (this->*handler)();
        return true;
    });
}

void Component::stateEnterPlacing(Building& b) {
    // The land shows where the building's currency is yielded from the first
    // frame of placing, before the catchment follows the pointer.
    display.terrainOverlay.setIntensityCurrency(std::int32_t(b.producedCurrency()));
    display.terrainOverlay.setOverlayMode(2);
    costDisplay = 4;
    currentBuilding = &b;
    display.setRenderGroup(0);
    // Must come before the add request, which carries this position.
    b.position = terrainPointUnderMouse();
    onEscape(&Component::cancelPlacing);
    if (b.type == BuildingType::ROAD)
        requestAddObject(Simulation::Objects::Type::ROAD, b.position, b.getId());
    else
        requestAddBuilding(b, true);
    state = Placing;
    placingStarted.emit(b.type);
}

void Component::updatePreview() {
    if ((state != Placing && state != Moving) || !currentBuilding || !currentBuilding->entity)
        return;
    requestUpdate(*currentBuilding->entity, terrainPointUnderMouse(), true);
}

// Takes the building from preview to placed. A click off the land, or before the entity is known,
// is ignored without a text; a failed check shows its reason. In both cases the state stays
// Placing, so the player can click again.
void Component::tryPlace() {
    Building& b = *currentBuilding;
    b.position = terrainPointUnderMouse();
    b.cell = Util::Scale::divide(glm::ivec2(int(b.position.x), int(b.position.z)), worldScale);
    // The upper bound leaves out the last cell of each side: with 100 cells of 10 units the land
    // measures 1000, and x must stay below 990.
    const glm::ivec2 extent = Util::Scale::multiply(worldCells, worldScale);
    if (b.position.x < 0.0f || b.position.x >= float(extent.x - worldScale) || b.position.z < 0.0f ||
        b.position.z >= float(extent.y - worldScale) || !b.entity)
        return;
    if (const Verdict verdict = checkPlacement(b)) {
        showRefusal(*verdict, cursorPosition);
        return;
    }
    const BuildingType type = b.type;
    confirmPlacement(b);
    leavePlacing(true);
    resetState();
    // Comes after resetState: onBuildingButtonDeselected acts only while Placing, so a deselection
    // arising from the collapse cannot cancel the building just confirmed.
    if (GameUI::Sidebar* bar = sidebar())
        bar->collapseAll();
    buildingPlaced.emit(type);
}

void Component::cancelPlacing() {
    if (state != Placing)
        return;
    leavePlacing(false);
    resetState();
}

// Undoes what stateEnterPlacing set up. Without `keep` the unconfirmed record goes too, along with
// its object if the entity is known.
void Component::leavePlacing(bool keep) {
    display.terrainOverlay.setOverlayMode(0);
    display.terrainOverlay.setMouse({-99999.0f, -99999.0f}, 0.0f);
    costDisplay = 0;
    if (!keep && currentBuilding)
        removeBuilding(*currentBuilding);
    currentBuilding = nullptr;
    inputConnection.reset();
    hideDetailsPanel();
}

// Returns the text key of the first currency, in type order, that falls short, or nothing if all
// suffice. Holding exactly the price is enough: a cost of 50 passes against 50 and fails against
// 49.
Component::Verdict Component::checkCosts(const CurrencyAmounts& cost) const {
    for (size_t type = 0; type < cost.size(); ++type)
        if (cost[type] > currency.store.amounts[type])
            return insufficientKeys()[type];
    return std::nullopt;
}

// Returns the key of the first refusal, or nothing when the place is allowed. The order decides
// which reason the player reads: cost, then spacing, then ocean. A building already paid for is
// measured against its move cost, a new one against its configured cost.
Component::Verdict Component::checkPlacement(const Building& b) const {
    if (Verdict short_ = checkCosts(b.costsPaid ? b.moveCost() : b.config().cost.amounts))
        return short_;
    // Converts world units to squared cells, the measure of d2: at a worldScale of 100, 1400 units
    // are 14 cells and the limit is 196.
    const float sameKind = sameKindSpacingUnits * sameKindSpacingUnits / float(worldScale * worldScale);
    for (const auto& [id, other] : buildings) {
        // The building's own record is in the map too, at distance 0, and would refuse every
        // place.
        if (id == b.getId())
            continue;
        const float dx = float(b.cell.x - other.cell.x), dy = float(b.cell.y - other.cell.y);
        const float d2 = dx * dx + dy * dy;
        // Cells 3 and 4 apart give 25 and are allowed; 3 and 3 give 18 and are refused.
        if (d2 < minimumSpacingSquared)
            return "building_too_close";
        if (b.type == BuildingType::MILL && other.type == BuildingType::MILL && d2 < sameKind)
            return "building_mill_too_close";
        if (b.type == BuildingType::TEMPLE && other.type == BuildingType::TEMPLE && d2 < sameKind)
            return "building_temple_too_close";
    }
    if (terrain.height({b.position.x, b.position.z}, 0) < 0.0f)
        return "building_in_ocean";
    return std::nullopt;
}

Component::Verdict Component::checkUpgrade(const Building& b) const { return checkCosts(b.upgradeCost()); }

// Shared by a first placing and a finished move. The entity is dereferenced without a test, so
// callers must have checked it, as tryPlace and confirmMove do.
void Component::confirmPlacement(Building& b) {
    b.preview = false;
    requestHeightAnimation(*b.entity);
    requestUpdate(*b.entity, b.position, false);
    // Sends the flag as it stood before this call: false for a first placing, true for a move.
    // Setting costsPaid any earlier would make a first placing look like a move.
    requestDeductCosts(*b.entity, b.costsPaid);
    b.costsPaid = true;
    if (b.type == BuildingType::SETTLEMENT) {
        settlement = &b;
        display.setPathTarget(b.cell);
        addCurrencyRoot();
    }
    changed.emit(true);
}

void Component::addCurrencyRoot() {
    // The record comes first because the request carries its id, by which onBuildingAdded finds it
    // again.
    const Building& root = addRecord(glm::vec3(-9999.0f), glm::ivec2(0), BuildingType::CURRENCY_STORE);
    requestAddObject(Simulation::Objects::Type::CURRENCY_ROOT, glm::vec3(0.0f), root.getId());
}

void Component::onBuildingAdded(std::int64_t id, const std::vector<std::uint64_t>& entities) {
    const auto found = buildings.find(id);
    // A placing cancelled before its entity was reported has lost its record without any removal
    // being sent; its object, arriving late, is removed here.
    if (found == buildings.end()) {
        // No object lives without a record.
        if (!entities.empty())
            requestRemove(entities.front());
        return;
    }
    Building& record = found->second;
    const bool one = entities.size() == 1;
    DH_ASSERT(one, "wrong number of entities");
    if (!one)
        return;
    record.entity = entities.front();
    // A settlement still in preview is registered by confirmPlacement instead; this covers one
    // that arrives already placed.
    if (!record.preview && record.type == BuildingType::SETTLEMENT) {
        settlement = &record;
        display.setPathTarget(record.cell);
        addCurrencyRoot();
    }
}

// Requests the object's removal and drops the record. Pointers to the record are cleared first,
// and the erase comes last because it destroys `b`: callers must not use their reference
// afterwards.
void Component::removeBuilding(Building& b) {
    if (b.entity)
        requestRemove(*b.entity);
    if (settlement && settlement->getId() == b.getId())
        settlement = nullptr;
    if (currentBuilding == &b)
        currentBuilding = nullptr;
    buildings.erase(b.getId());
}

// Tidies up after the current state, giving up an unfinished placing or move. It does not change
// `state` itself; the stateEnter methods and resetState do that.
void Component::leaveState() {
    switch (state) {
    case Placing: leavePlacing(false); break;
    case Moving: leaveMoving(false); break;
    case Hovering: leaveHovering(); break;
    case ShowingDetails: leaveShowingDetails(); break;
    default: break;
    }
}

void Component::resetState() {
    state = Idle;
    currentBuilding = nullptr;
}

// Hits are ignored while placing or moving, so that currentBuilding stays the building in hand.
// Open details ignore hits on their own building but give way to another.
void Component::onRayHit(Building& b) {
    switch (state) {
    case Placing:
    case Moving: return;
    case ShowingDetails:
        if (&b == currentBuilding)
            return;
        leaveState();
        stateEnterHovering(b);
        return;
    default: stateEnterHovering(b);
    }
}

// May run again for a building already hovered; the Escape connection is then left as it is.
// Passing straight to another building makes a new one.
void Component::stateEnterHovering(Building& b) {
    if (dismissedHover == b.getId())
        return;
    const bool already = state == Hovering && currentBuilding == &b;
    currentBuilding = &b;
    state = Hovering;
    // Escape puts the panel away before it would open the pause menu.
    if (!already)
        onEscape(&Component::dismissHover);
}

// The panel stays away while the pointer stays on the building.
void Component::dismissHover() {
    if (state != Hovering || !currentBuilding)
        return;
    dismissedHover = currentBuilding->getId();
    leaveHovering();
    resetState();
}

// Leaving the building ends its dismissal, so the next hit can show the panel again. Open details,
// placing and moving are not disturbed by a miss.
void Component::onRayMiss() {
    dismissedHover.reset();
    if (state != Hovering)
        return;
    leaveHovering();
    resetState();
}

void Component::leaveHovering() {
    currentBuilding = nullptr;
    inputConnection.reset();
    hideDetailsPanel();
}

// `b` refers to the record, not to the pointer, so it stays valid when leaveState clears
// currentBuilding.
void Component::openDetails(Building& b) {
    leaveState();
    stateEnterShowingDetails(b);
}

void Component::stateEnterShowingDetails(Building& b) {
    currentBuilding = &b;
    detailsAnchor = cursorPosition;
    onEscape(&Component::closeDetails);
    state = ShowingDetails;
}

void Component::closeDetails() {
    leaveShowingDetails();
    resetState();
}

void Component::leaveShowingDetails() {
    currentBuilding = nullptr;
    inputConnection.reset();
    hideDetailsPanel();
}

void Component::hideDetailsPanel() {
    // Only mode 3 is switched off here; the mode 2 that placing turns on is ended by leavePlacing.
    if (display.terrainOverlay.overlayMode == 3)
        display.terrainOverlay.setOverlayMode(0);
    display.pathVisible = false;
    if (OverlayView* view = getOverlay())
        view->setBuildingOverlayVisible(false);
}

void Component::onRemoveCommand() {
    if (state != ShowingDetails || !currentBuilding)
        return;
    removeBuilding(*currentBuilding);
    leaveState();
    resetState();
    changed.emit(true);
}

void Component::onMoveCommand() {
    if (state == ShowingDetails)
        startMove();
}

void Component::onUpgradeCommand() {
    if (state != ShowingDetails || !currentBuilding || !currentBuilding->canUpgrade())
        return;
    if (const Verdict verdict = checkUpgrade(*currentBuilding)) {
        showRefusal(*verdict, cursorPosition - glm::ivec2(0, 100));
    } else if (currentBuilding->entity) {
        requestUpgrade(*currentBuilding->entity);
        changed.emit(true);
    }
    // Emitted after a refusal for lack of currency as well, whereas `changed` goes out only with a
    // request.
    upgradeRequested.emit(true);
}

void Component::onMillCurrencySelected(CurrencyType type) {
    // The panel shows an opened mill's currency by selecting it, which is
    // no change.
    if (!currentBuilding || !currentBuilding->entity || currentBuilding->configuredCurrency == type)
        return;
    // The record is updated at once, so selecting the same currency again counts as no change
    // without waiting for the service.
    currentBuilding->configuredCurrency = type;
    requestCurrency(*currentBuilding->entity, type);
    changed.emit(true);
}

void Component::onBuildingEnabledChanged(bool enabled) {
    // The panel shows an opened building's switch by setting it, which is
    // no change.
    if (currentBuilding && currentBuilding->entity && currentBuilding->enabled != enabled) {
        currentBuilding->enabled = enabled;
        requestEnabled(*currentBuilding->entity, enabled);
        changed.emit(true);
    }
    buildingEnabledChanged.emit(enabled);
}

// Costs and place are checked where the building stands, so a player who cannot pay for the move
// is told before it begins.
void Component::startMove() {
    if (!currentBuilding || !currentBuilding->entity)
        return;
    if (const Verdict verdict = checkPlacement(*currentBuilding)) {
        showRefusal(*verdict, cursorPosition);
        return;
    }
    Building& b = *currentBuilding;
    leaveState();
    stateEnterMoving(b);
}

void Component::stateEnterMoving(Building& b) {
    positionBeforeMove = b.position;
    requestUpdate(*b.entity, b.position, true);
    b.preview = true;
    currentBuilding = &b;
    onEscape(&Component::cancelMoving);
    state = Moving;
}

void Component::confirmMove() {
    if (!currentBuilding || !currentBuilding->entity)
        return;
    if (const Verdict verdict = checkPlacement(*currentBuilding)) {
        showRefusal(*verdict, cursorPosition);
        return;
    }
    confirmPlacement(*currentBuilding);
    leaveMoving(true);
    resetState();
}

void Component::cancelMoving() {
    if (!currentBuilding || !currentBuilding->entity || !positionBeforeMove)
        return;
    leaveMoving(false);
    resetState();
}

// Without `keep`, the building goes back to its old place, both at the service and in the record,
// and stops being a preview. The saved position is cleared last because that step reads it.
void Component::leaveMoving(bool keep) {
    if (!keep && currentBuilding && currentBuilding->entity && positionBeforeMove) {
        requestUpdate(*currentBuilding->entity, *positionBeforeMove, false);
        currentBuilding->position = *positionBeforeMove;
        currentBuilding->preview = false;
    }
    hideDetailsPanel();
    inputConnection.reset();
    positionBeforeMove.reset();
}

void Component::showRefusal(const std::string& key, glm::ivec2 at) {
    if (GameUI::GameGUIView* view = hud.getView())
        view->addOverlayText(Graphics::GUI::DHNoesis::Localisation::instance().translate(key), at, {1.0f, 0.0f, 0.0f, 1.0f});
}

} // namespace Games::Components::SettleScenario
