#pragma once

#include "Games/Components/SettleScenario/GUI/OverlayPageData.h"
#include "Platform/Xaml/Controls.h"
#include "Util/Signal.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace Games::Components::SettleScenario {

// The transparent page over the scenario ("Page.SettleScenarioOverlay"):
// the chosen building's panel (a mill's has its own variant) and the
// scenario-completed message. It turns the panel's clicks into signals.
class OverlayView : public Xaml::Page, public Util::Listener {
    XAML_DECLARE_TYPE(OverlayView)
public:
    OverlayView();

    // 1 the mill panel, anything else the general one.
    void setBuildingOverlayType(std::int32_t type);
    void setBuildingOverlayVisible(bool visible);
    void setScenarioCompletedVisible(bool visible);
    // Beside the pointer (below it where there is room), inside the page,
    // never over the pointer and clear of `keepClear` where it can be.
    void setBuildingOverlayPosition(glm::vec2 pointer, const std::vector<Xaml::Rect>& keepClear = {});
    // A panel that follows the pointer takes no clicks: they are the land's.
    void setBuildingOverlayTakesClicks(bool takes);
    void setBuildingDetails(const std::string& nameKey, const std::string& distanceText,
                            const Xaml::Ptr<CurrencyLines>& details, const Xaml::Ptr<EfficiencyLines>& efficiencies);
    void setScenario(ScenarioData* scenario) { data->setScenario(scenario); }

    OverlayPageData& getData() { return *data; }
    BuildingHover& getHover() { return data->getHover(); }
    Xaml::FrameworkElement* getCurrentPanel() const { return currentPanel; }
    std::int32_t getPanelType() const { return panelType; }
    bool isPanelVisible() const { return panelVisible; }

    Util::Signal<bool> removeClicked;
    Util::Signal<bool> moveClicked;
    Util::Signal<bool> upgradeClicked;
    Util::Signal<bool> enabledChanged;
    Util::Signal<bool> removeHovered;
    Util::Signal<bool> moveHovered;
    Util::Signal<bool> upgradeHovered;
    Util::Signal<bool> unhovered;
    Util::Signal<bool> exitClicked;
    Util::Signal<CurrencyType> millCurrencyChanged;

private:
    void onLoaded();
    static void show(Xaml::FrameworkElement* element, bool visible);

    Xaml::Ptr<OverlayPageData> data;
    Xaml::FrameworkElement* genericPanel = nullptr;
    Xaml::FrameworkElement* millPanel = nullptr;
    Xaml::FrameworkElement* currentPanel = nullptr;
    Xaml::FrameworkElement* completed = nullptr;
    std::int32_t panelType = 0;
    bool panelVisible = false;
};

} // namespace Games::Components::SettleScenario
