/*
 * Gathers references to the signals that tutorials listen to, going from the registry through the
 * HUD's view to its sidebar, toolbar or temperature data. Each pointer met on the way is checked,
 * so an absent panel ends in ObjectNotFound instead of a reference bound to null. The bundles own
 * nothing: the signals stay in their components and panels, which must still exist when a script
 * connects.
 */
#include "Games/Components/Tutorials/Events.h"

#include "Controls/World.h"
#include "Games/Components/Camera/Component.h"
#include "Games/Components/GameUI/Component.h"
#include "Games/Components/GameUI/Toolbar.h"
#include "Games/Components/SettleScenario/Component.h"

namespace Games::Components::Tutorials {

namespace {

// The HUD's page data: a HUD whose page did not load has none of its panels.
GameUI::GameScreenData& screenData(Util::ObjectRegistry& registry) {
    auto* view = registry.get<GameUI::Component>().getView();
    if (!view)
        throw ObjectNotFound(Util::OS::typeName(typeid(GameUI::GameGUIView)));
    return view->getData();
}

GameUI::Sidebar& sidebarOf(Util::ObjectRegistry& registry) {
    auto* sidebar = screenData(registry).getSidebar();
    if (!sidebar)
        throw ObjectNotFound(Util::OS::typeName(typeid(GameUI::Sidebar)));
    return *sidebar;
}

} // namespace

CameraEvents CameraEvents::from(Camera::Component& camera) {
    // Filled by position, so the order must match the struct: the camera's dragged signal becomes
    // mousePanned. The bool signals share a type, and swapping two of them would still compile.
    return {camera.zoomed,  camera.pannedUp, camera.pannedDown,  camera.pannedLeft,
            camera.pannedRight, camera.dragged, camera.rotatedLeft, camera.rotatedRight};
}

EditEvents EditEvents::from(Controls::World& controls) {
    return {controls.editAdded, controls.editRemoved, controls.brushResized};
}

SidebarEvents SidebarEvents::from(Util::ObjectRegistry& registry) {
    auto& sidebar = sidebarOf(registry);
    return {sidebar.editSelected, sidebar.editOpened, sidebar.materialOpened, sidebar.rainfallPresetSelected,
            sidebar.temperatureOpened};
}

ToolbarEvents ToolbarEvents::from(Util::ObjectRegistry& registry) {
    auto* toolbar = screenData(registry).getToolbar();
    if (!toolbar)
        throw ObjectNotFound(Util::OS::typeName(typeid(GameUI::Toolbar)));
    return {toolbar->erosionChanged, toolbar->speedChosen, toolbar->pauseChosen};
}

TemperatureEvents TemperatureEvents::from(Util::ObjectRegistry& registry) {
    // Temperature data hangs off the sidebar, so a missing view or sidebar throws before this
    // pointer is even asked for.
    auto* temperature = sidebarOf(registry).getTemperature();
    if (!temperature)
        throw ObjectNotFound(Util::OS::typeName(typeid(GameUI::TemperatureData)));
    return {temperature->globalEditingChanged, temperature->cornerTemperatureChanged};
}

SettlementEvents SettlementEvents::from(Util::ObjectRegistry& registry) {
    auto& scenario = registry.get<SettleScenario::Component>();
    return {scenario.placingStarted, scenario.buildingPlaced, scenario.upgradeRequested,
            scenario.buildingEnabledChanged, scenario.scenarioDetailsShown};
}

} // namespace Games::Components::Tutorials
