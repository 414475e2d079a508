#pragma once

#include "Games/Components/GameUI/AdvancedSettingsData.h"
#include "Games/Components/GameUI/LightingData.h"
#include "Games/Components/GameUI/RainfallData.h"
#include "Games/Components/GameUI/TemperatureData.h"
#include "Games/Components/GameUI/SidebarButton.h"
#include "Games/Components/GameUI/SidebarItem.h"
#include "Simulation/Worlds/WorldEdit.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Xaml {
class FrameworkElement;
}

namespace Games::Components::GameUI {

class CameraModeSwitch;

// One entry of the sidebar's definition table.
struct SidebarButtonDefinition {
    SidebarButton id = SidebarButton::UNUSED1;
    std::string imagePath;
    std::string hoverKey;
    // A one-shot button rather than one that opens and closes.
    bool action = false;
    // Whether an item is built for it.
    bool included = true;
    std::vector<SidebarButtonDefinition*> children;
};

// The sidebar's mappings from a button to the edit and display codes.
std::int32_t editMethodFor(SidebarButton id);
std::int32_t editMaterialFor(SidebarButton id);
// The display's render group: 0 normal, 2 topographic, 3 rainfall, 4 groundwater.
int renderGroupFor(SidebarButton id);

// The HUD's tree of tool buttons ("Sidebar"). Every opening, closing or press
// of an item comes out as one of the signals below; the panels it owns are
// shown and hidden through the page's elements.
class Sidebar : public Noesis::Data, public Util::Listener {
public:
    Sidebar(Util::ObjectRegistry& registry, SidebarItem::HoverCallback hover);
    ~Sidebar() override;

    // Once a frame: the lighting and temperature panels' refresh.
    void update();
    // The page whose panel elements the sidebar shows and hides.
    void setView(Xaml::FrameworkElement* view) { page = view; }
    // Rebuilds the items when the flag changes.
    void setBuildVisible(bool visible);
    void setRainfallPresetsEnabled(bool enabled);
    // Ids without an item in the first three levels are ignored.
    void setButtonStates(const std::map<SidebarButton, bool>& states);
    // The same by number, as the campaign progress keeps them.
    void setButtonStates(const std::map<std::int32_t, bool>& states);
    void collapseAll();
    void collapseOthers(SidebarItem& item);
    SidebarItem* findItem(SidebarButton id);
    void showNormalDisplay();
    void setEditTypeIcon(SidebarItem& item);
    void setMaterialIcon(SidebarItem& item);
    void setViewIcon(SidebarItem& item);
    void setLightingVisible(bool visible);
    void setTemperatureVisible(bool visible);
    void setAdvancedSettingsVisible(bool visible);
    void setRainfallVisible(bool visible);
    void useTerrainCamera();
    void useFlyingCamera();
    void useCinematicCamera();
    void onItemClicked(SidebarItem& item);
    void onItemCollapsed(SidebarItem& item);

    Xaml::ObservableCollection<SidebarItem>* getItems() const { return items.GetPtr(); }
    RainfallData* getRainfall() const { return rainfall.GetPtr(); }
    LightingData* getLighting() const { return lighting.GetPtr(); }
    TemperatureData* getTemperature() const { return temperature.GetPtr(); }
    AdvancedSettingsData* getAdvancedSettings() const { return advanced.GetPtr(); }
    const Simulation::Worlds::WorldEdit& getCurrentEdit() const { return currentEdit; }

    Util::Signal<Simulation::Worlds::WorldEdit> editSelected;
    Util::Signal<bool> editStopped;
    Util::Signal<bool> editOpened;
    Util::Signal<bool> materialOpened;
    Util::Signal<bool> saveClicked;
    Util::Signal<bool> loadClicked;
    Util::Signal<std::string> exportClicked;
    // The display's render group number (see renderGroupFor).
    Util::Signal<int> renderGroupSelected;
    Util::Signal<int> rainfallPresetSelected;
    Util::Signal<RainfallData::SeasonTable> rainfallSeasonsChanged;
    Util::Signal<Simulation::Data::Operations::SetRainfall::Options> rainfallOptionsChanged;
    Util::Signal<SidebarButton> buildingSelected;
    Util::Signal<SidebarButton> buildingDeselected;
    Util::Signal<bool> temperatureOpened;

private:
    void fillDefinitions();
    void rebuildItems();
    Xaml::Ptr<SidebarItem> createItem(const SidebarButtonDefinition& definition);
    // The panel element of that name, made visible or hidden (keeping its space).
    void setPanelVisible(const char* name, bool visible, const char* missingMessage);
    void setIconOf(SidebarButton target, SidebarItem& item);
    void actionOrOthers(SidebarItem& item);
    void selectRenderGroup(SidebarItem& item);
    using Handler = std::function<void(Sidebar&, SidebarItem&)>;
    static const std::map<SidebarButton, Handler>& clickTable();
    static const std::map<SidebarButton, Handler>& collapseTable();

    std::map<SidebarButton, SidebarButtonDefinition> definitions;
    Xaml::Ptr<Xaml::ObservableCollection<SidebarItem>> items;
    Xaml::Ptr<RainfallData> rainfall;
    Xaml::Ptr<LightingData> lighting;
    Xaml::Ptr<TemperatureData> temperature;
    Xaml::Ptr<AdvancedSettingsData> advanced;
    Simulation::Worlds::WorldEdit currentEdit;
    SidebarItem::ItemCallback clickCallback;
    SidebarItem::ItemCallback collapseCallback;
    Util::ObjectRegistry& registry;
    CameraModeSwitch* camera = nullptr;
    SidebarItem::HoverCallback hoverCallback;
    Xaml::FrameworkElement* page = nullptr;
};

} // namespace Games::Components::GameUI
