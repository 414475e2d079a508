/*
 * Runs the scenario's overlay page: the building panel near the pointer, in a generic and a mill
 * form, and the notice shown on completion. The constructor creates the page data and connects its
 * signals to the view's own, and onLoaded later finds the named elements and hides them. Type,
 * visibility and position are set separately and act on currentPanel, which onLoaded first points
 * at the generic panel.
 */
#include "Games/Components/SettleScenario/GUI/Overlay.h"

#include "Games/Components/GameUI/ViewFunctions.h"
#include "Graphics/GUI/DHNoesis/ViewInterface.h"
#include "Games/Components/SettleScenario/GUI/PanelPlacement.h"
#include "Platform/Xaml/Panels.h"

#include <algorithm>

namespace Games::Components::SettleScenario {

XAML_IMPLEMENT_TYPE(OverlayView, "Page.SettleScenarioOverlay", &Xaml::Page::StaticGetClassType())

namespace {

// The view's constructor takes no arguments, so the registry has to come from this global, which
// must be set before the view is created.
Util::ObjectRegistry& pageRegistry() {
    DH_REQUIRE(Graphics::GUI::DHNoesis::currentRegistry != nullptr, "the scenario overlay needs its registry");
    return *Graphics::GUI::DHNoesis::currentRegistry;
}

} // namespace

OverlayView::OverlayView() {
    // Each handler keeps a reference to one of the view's signals, not a copy, so listeners
    // connected to the view later are reached as well.
    auto emitter = [](Util::Signal<bool>& signal) { return [&signal] { signal.emit(true); }; };
    data = Xaml::MakePtr<OverlayPageData>(
        pageRegistry(), BuildingHover::Handlers{emitter(removeClicked), emitter(moveClicked), emitter(upgradeClicked),
                                                emitter(removeHovered), emitter(moveHovered), emitter(upgradeHovered),
                                                emitter(unhovered)});
    AddHandler(InitializedEvent, [this](Xaml::BaseObject* sender, const Xaml::RoutedEventArgs&) {
        if (sender == this)
            SetDataContext(data.GetPtr());
    });
    AddHandler(LoadedEvent, [this](Xaml::BaseObject* sender, const Xaml::RoutedEventArgs&) {
        if (sender == this)
            onLoaded();
    });
    GameUI::consumeMouseEvents(this);
    // completed is read when the click arrives, not when this is connected, so it is fine that
    // onLoaded fills it in later.
    data->continueClicked.connect(*this, [this](const bool&) { show(completed, false); });
    exitClicked.proxyFrom(*this, data->exitClicked);
    BuildingHover& hover = data->getHover();
    millCurrencyChanged.proxyFrom(*this, hover.millCurrencyChanged);
    enabledChanged.proxyFrom(*this, hover.enabledChanged);
}

// Accepts null, so callers need no check for an element that was not found. Collapsed also takes
// the element out of layout, unlike Hidden.
void OverlayView::show(Xaml::FrameworkElement* element, bool visible) {
    if (element)
        element->SetVisibility(visible ? Xaml::Visibility::Visible : Xaml::Visibility::Collapsed);
}

void OverlayView::onLoaded() {
    ApplyTemplate();
    genericPanel = FindName<Xaml::FrameworkElement>("BuildingOverlay");
    DH_ASSERT(genericPanel != nullptr, "could not find generic building overlay");
    show(genericPanel, false);
    millPanel = FindName<Xaml::FrameworkElement>("BuildingOverlayMill");
    DH_ASSERT(millPanel != nullptr, "could not find mill building overlay");
    show(millPanel, false);
    currentPanel = genericPanel;
    completed = FindName<Xaml::FrameworkElement>("ScenarioCompleted");
    show(completed, false);
}

// Type 1 picks the mill panel and other values the generic one. The chosen panel inherits the
// current visibility and the other is hidden, so switching while the overlay is open swaps them
// without a further call.
void OverlayView::setBuildingOverlayType(std::int32_t type) {
    if (type == panelType)
        return;
    panelType = type;
    const bool mill = type == 1;
    Xaml::FrameworkElement* chosen = mill ? millPanel : genericPanel;
    show(chosen, panelVisible);
    show(mill ? genericPanel : millPanel, false);
    currentPanel = chosen;
}

void OverlayView::setBuildingOverlayVisible(bool visible) {
    if (visible == panelVisible)
        return;
    // Stored as well as applied, because setBuildingOverlayType reads it when it changes panels.
    panelVisible = visible;
    DH_ASSERT(currentPanel != nullptr, "could not find building overlay");
    show(currentPanel, visible);
}

void OverlayView::setScenarioCompletedVisible(bool visible) { show(completed, visible); }

// Does nothing before the page has loaded. The actual sizes come from the last layout pass, and
// the resulting corner is written as canvas coordinates of the current panel only, so a panel
// switched to later needs a new call.
void OverlayView::setBuildingOverlayPosition(glm::vec2 pointer, const std::vector<Xaml::Rect>& keepClear) {
    if (!currentPanel)
        return;
    const glm::vec2 corner =
        placePanel({GetActualWidth(), GetActualHeight()},
                   {currentPanel->GetActualWidth(), currentPanel->GetActualHeight()}, pointer, keepClear);
    Xaml::Canvas::SetLeft(currentPanel, corner.x);
    Xaml::Canvas::SetTop(currentPanel, corner.y);
}

// Applied to both panels, so the setting still holds after a change of type. With hit testing off,
// the pointer reaches whatever lies beneath the panel.
void OverlayView::setBuildingOverlayTakesClicks(bool takes) {
    for (Xaml::FrameworkElement* panel : {genericPanel, millPanel})
        if (panel)
            panel->SetValue(Xaml::UIElement::IsHitTestVisibleProperty(), Xaml::Value(takes));
}

// The view keeps none of these values; they go straight to the hover data that the page is bound
// to.
void OverlayView::setBuildingDetails(const std::string& nameKey, const std::string& distanceText,
                                     const Xaml::Ptr<CurrencyLines>& details,
                                     const Xaml::Ptr<EfficiencyLines>& efficiencies) {
    BuildingHover& hover = data->getHover();
    hover.setLines(details, efficiencies);
    hover.setName(nameKey);
    hover.setDistance(distanceText);
}

} // namespace Games::Components::SettleScenario
