/*
 * Builds the HUD's sidebar as a tree of buttons and turns clicks on them into signals, panel
 * visibility and camera changes. A constant table is first copied into linked definitions, from
 * which the items are made and can be made again. Items report clicks and collapses back through
 * two callbacks, which look up the button's id in a click table and a collapse table. Much of what
 * a click turns on is turned off by the collapse entry, so the two tables have to be changed
 * together. The edit method and material gather in one shared record that is sent whole on each
 * change.
 */
#include "Games/Components/GameUI/Sidebar.h"

#include "Games/Components/GameUI/CameraModeSwitch.h"
#include "Graphics/Window.h"
#include "Platform/Xaml/Controls.h"

namespace Games::Components::GameUI {

namespace {

using B = SidebarButton;
using Simulation::Worlds::EditMethod;
using Simulation::Worlds::EditObject;

// One button of the tree. Rows name their parent, and fillDefinitions turns that into lists of
// children.
struct DefinitionRow {
    SidebarButton id;
    // UNUSED1 for a top-level button.
    SidebarButton parent;
    const char* image;
    const char* hoverKey;
    // Where actionOrOthers handles the click, an action closes the whole sidebar and a toggle
    // closes just the other branches. A handler in clickTable may do otherwise, as those of the
    // edit methods do.
    bool action;
};

constexpr bool toggle = false, action = true;
// Marks a row without a parent; fillDefinitions does not link such rows to anything.
constexpr SidebarButton top = B::UNUSED1;

// Children in their parent's order.
constexpr DefinitionRow definitionTable[] = {
    {B::BUILD, top, "images/build.png", "sidebar_hover_build", toggle},
    {B::BUILD_SETTLEMENT, B::BUILD, "images/settlement.png", "building_SETTLEMENT", toggle},
    {B::BUILD_FARM, B::BUILD, "images/farm.png", "building_FARM", toggle},
    {B::BUILD_LUMBERJACK, B::BUILD, "images/lumberjack.png", "building_LUMBERJACK", toggle},
    {B::BUILD_ROAD, B::BUILD, "images/road.png", "building_ROAD", toggle},
    {B::BUILD_STABLE, B::BUILD, "images/stable.png", "building_STABLE", toggle},
    {B::BUILD_MINE, B::BUILD, "images/mine.png", "building_MINE", toggle},
    {B::BUILD_QUARRY, B::BUILD, "images/quarry.png", "building_QUARRY", toggle},
    {B::BUILD_TEMPLE, B::BUILD, "images/temple.png", "building_TEMPLE", toggle},
    {B::BUILD_MILL, B::BUILD, "images/mill.png", "building_MILL", toggle},
    {B::IO, top, "images/io.png", "sidebar_hover_load_save", toggle},
    {B::SAVE, B::IO, "images/save.png", "sidebar_hover_save", action},
    {B::LOAD, B::IO, "images/load.png", "sidebar_hover_load", action},
    {B::EXPORT, B::IO, "images/export.png", "sidebar_hover_export", toggle},
    {B::EXPORT_HEIGHTMAP, B::EXPORT, "images/export_heightmap.png", "sidebar_hover_export heightmap", action},
    {B::EXPORT_IMAGE, B::EXPORT, "images/export_image.png", "sidebar_hover_export zoomable image", action},
    {B::EXPORT_MINECRAFT, B::EXPORT, "images/minecraft.png", "sidebar_hover_export minecraft", action},
    {B::SETTINGS, top, "images/settings.png", "sidebar_hover_world settings", toggle},
    {B::SETTINGS_RAINFALL, B::SETTINGS, "images/layers_rainfall.png", "sidebar_hover_rainfall", toggle},
    {B::SETTINGS_LIGHTING, B::SETTINGS, "images/lighting.png", "sidebar_hover_lighting", toggle},
    {B::SETTINGS_TEMPERATURE, B::SETTINGS, "images/temperature.png", "sidebar_hover_temperature", toggle},
    {B::SETTINGS_GROUNDWATER, B::SETTINGS, "images/layers_groundwater.png", "sidebar_hover_groundwater", toggle},
    {B::SETTINGS_ADVANCED, B::SETTINGS, "images/settings.png", "sidebar_hover_advanced_settings", toggle},
    {B::EDIT, top, "images/land_height.png", "sidebar_hover_edit terrain", toggle},
    {B::EDIT_TYPES, B::EDIT, "images/sine.png", "sidebar_hover_edit type", toggle},
    {B::EDIT_SINE, B::EDIT_TYPES, "images/sine.png", "sidebar_hover_smooth", action},
    {B::EDIT_LINEAR, B::EDIT_TYPES, "images/linear.png", "sidebar_hover_linear", action},
    {B::EDIT_FLAT, B::EDIT_TYPES, "images/flat.png", "sidebar_hover_flat", action},
    {B::EDIT_AVERAGE, B::EDIT_TYPES, "images/average.png", "sidebar_hover_average", action},
    {B::EDIT_EQ, B::EDIT_TYPES, "images/eq.png", "sidebar_hover_equalise", action},
    {B::EDIT_FILL, B::EDIT_TYPES, "images/fill.png", "sidebar_hover_fill", action},
    {B::EDIT_RANDOM, B::EDIT_TYPES, "images/perlin.png", "sidebar_hover_random", action},
    {B::EDIT_CHANGE, B::EDIT_TYPES, "images/change.png", "sidebar_hover_change", action},
    {B::EDIT_MATERIAL, B::EDIT, "images/dirt.png", "sidebar_hover_edit material", toggle},
    {B::EDIT_ANY, B::EDIT_MATERIAL, "images/any.png", "sidebar_hover_existing material", action},
    {B::EDIT_DIRT, B::EDIT_MATERIAL, "images/dirt.png", "sidebar_hover_dirt", action},
    {B::EDIT_IGNEOUS, B::EDIT_MATERIAL, "images/igneous.png", "sidebar_hover_igneous", action},
    {B::EDIT_SANDSTONE, B::EDIT_MATERIAL, "images/sandstone.png", "sidebar_hover_sandstone", action},
    {B::EDIT_WATER, B::EDIT_MATERIAL, "images/water.png", "sidebar_hover_water", action},
    {B::EDIT_ICE, B::EDIT_MATERIAL, "images/ice.png", "sidebar_hover_ice", action},
    {B::EDIT_LAVA, B::EDIT_MATERIAL, "images/lava.png", "sidebar_hover_lava", action},
    {B::VIEW_LAYERS, top, "images/layers_normal.png", "sidebar_hover_view normal", toggle},
    {B::VIEW_NORMAL, B::VIEW_LAYERS, "images/layers_normal.png", "sidebar_hover_view normal", action},
    {B::VIEW_TOPOGRAPHIC, B::VIEW_LAYERS, "images/layers_topographic.png", "sidebar_hover_view topographic display",
     action},
    {B::VIEW_FLYING, B::VIEW_LAYERS, "images/flying.png", "sidebar_hover_flying display", action},
    {B::VIEW_CINEMATIC, B::VIEW_LAYERS, "images/cinematic.png", "sidebar_hover_cinematic", action},
};

// The order of the buttons in the bar. A row marked top appears only if it is listed here as well.
constexpr SidebarButton topLevel[] = {B::BUILD, B::IO, B::SETTINGS, B::EDIT, B::VIEW_LAYERS};

// These ids share one click handler and one collapse handler, which send the button's own id.
constexpr SidebarButton buildings[] = {B::BUILD_SETTLEMENT, B::BUILD_FARM,   B::BUILD_LUMBERJACK,
                                       B::BUILD_ROAD,       B::BUILD_STABLE, B::BUILD_MINE,
                                       B::BUILD_QUARRY,     B::BUILD_PORT,   B::BUILD_TEMPLE,
                                       B::BUILD_MILL};

// Read both by editMethodFor and by clickTable, so a pair added here gets its handler without
// further code.
constexpr std::pair<SidebarButton, EditMethod> editMethods[] = {
    {B::EDIT_SINE, EditMethod::Smooth}, {B::EDIT_LINEAR, EditMethod::Linear},   {B::EDIT_FLAT, EditMethod::Flat},
    {B::EDIT_EQ, EditMethod::Equalise}, {B::EDIT_RANDOM, EditMethod::Random},   {B::EDIT_CHANGE, EditMethod::Change},
    {B::EDIT_FILL, EditMethod::Fill},   {B::EDIT_AVERAGE, EditMethod::Average},
};

// Serves editMaterialFor and clickTable in the same way as the methods above.
constexpr std::pair<SidebarButton, EditObject> editMaterials[] = {
    {B::EDIT_ANY, EditObject::ExistingMaterial}, {B::EDIT_DIRT, EditObject::Dirt},
    {B::EDIT_IGNEOUS, EditObject::Igneous},      {B::EDIT_SANDSTONE, EditObject::Sandstone},
    {B::EDIT_WATER, EditObject::Water},          {B::EDIT_LAVA, EditObject::Lava},
    {B::EDIT_ICE, EditObject::Ice},
};

// The text is what exportClicked sends for the button.
constexpr std::pair<SidebarButton, const char*> exports[] = {
    {B::EXPORT_HEIGHTMAP, "heightmap"}, {B::EXPORT_IMAGE, "image"}, {B::EXPORT_MINECRAFT, "minecraft"}};

} // namespace

// A button that is not an edit method counts as Smooth.
std::int32_t editMethodFor(SidebarButton id) {
    for (const auto& [button, method] : editMethods)
        if (button == id)
            return static_cast<std::int32_t>(method);
    return static_cast<std::int32_t>(EditMethod::Smooth);
}

// A button that is not a material counts as ExistingMaterial.
std::int32_t editMaterialFor(SidebarButton id) {
    for (const auto& [button, material] : editMaterials)
        if (button == id)
            return static_cast<std::int32_t>(material);
    return static_cast<std::int32_t>(EditObject::ExistingMaterial);
}

// Group 0 is also what the collapse handlers send to leave a special view, so VIEW_NORMAL needs no
// case of its own.
int renderGroupFor(SidebarButton id) {
    switch (id) {
    case B::SETTINGS_RAINFALL: return 3;
    case B::SETTINGS_GROUNDWATER: return 4;
    case B::VIEW_TOPOGRAPHIC: return 2;
    default: return 0;
    }
}

Sidebar::Sidebar(Util::ObjectRegistry& registry, SidebarItem::HoverCallback hover)
    : items(Xaml::MakePtr<Xaml::ObservableCollection<SidebarItem>>()),
      rainfall(Xaml::MakePtr<RainfallData>(registry)), lighting(Xaml::MakePtr<LightingData>(registry)),
      temperature(Xaml::MakePtr<TemperatureData>(registry)), advanced(Xaml::MakePtr<AdvancedSettingsData>(registry)),
      registry(registry), hoverCallback(std::move(hover)) {
    Xaml::Reflection::RegisterType<Sidebar>("Sidebar", [](Xaml::TypeClassBuilder<Sidebar>& builder) {
        builder.AddProperty("items", &Sidebar::getItems);
        builder.AddProperty("rainfall", &Sidebar::getRainfall);
        builder.AddProperty("lighting", &Sidebar::getLighting);
        builder.AddProperty("temperature", &Sidebar::getTemperature);
        builder.AddProperty("advanced_settings", &Sidebar::getAdvancedSettings);
    });
    // Clicking EDIT sends this record even before a method or material was picked, so the size is
    // set up front.
    currentEdit.size = 1.0f;
    // The rainfall panel's three signals are passed on as the sidebar's own, so listeners need not
    // know the panel.
    rainfallPresetSelected.proxyFrom(*this, rainfall->valueSelected);
    rainfallSeasonsChanged.proxyFrom(*this, rainfall->seasonsChanged);
    rainfallOptionsChanged.proxyFrom(*this, rainfall->optionsChanged);
    // May be null; the three camera methods then do nothing.
    camera = registry.find<CameraModeSwitch>();
    // Both callbacks must be set before rebuildItems, because createItem hands them to the items.
    // They hold a bare pointer to this sidebar.
    clickCallback = [this](SidebarItem& item) { onItemClicked(item); };
    collapseCallback = [this](SidebarItem& item) { onItemCollapsed(item); };
    // Has to run before rebuildItems, which looks the top-level ids up in the definitions.
    fillDefinitions();
    rebuildItems();
    registry.get<Graphics::Window>();
}

// The destructor's body runs before the members are destroyed, so the connections are dropped
// while the rainfall panel's pointer is still held.
Sidebar::~Sidebar() { disconnectAll(); }

// Works in two passes, so that a parent and child can be linked whatever the order of their rows.
// Child lists point at entries of definitions, so those entries must stay in place for later
// rebuilds.
void Sidebar::fillDefinitions() {
    for (const DefinitionRow& row : definitionTable)
        definitions[row.id] = {row.id, row.image, row.hoverKey, row.action, true, {}};
    // Children are added in table order, which becomes their order on screen: SAVE, LOAD, then
    // EXPORT under IO.
    for (const DefinitionRow& row : definitionTable)
        if (row.parent != top)
            definitions.at(row.parent).children.push_back(&definitions.at(row.id));
}

// Builds the item and, by recursion, everything below it. A definition that is not included gives
// null, which takes its whole branch out of the tree.
Xaml::Ptr<SidebarItem> Sidebar::createItem(const SidebarButtonDefinition& definition) {
    if (!definition.included)
        return nullptr;
    auto item = Xaml::MakePtr<SidebarItem>(definition.id, definition.imagePath, definition.hoverKey, clickCallback,
                                           collapseCallback, hoverCallback, registry, definition.action);
    // Children that came back null are left out.
    for (const SidebarButtonDefinition* child : definition.children)
        if (auto created = createItem(*child))
            item->addChild(created);
    return item;
}

// Replaces the whole tree. Fresh items take their images from the definitions, so icons put on by
// setIconOf and states given by setButtonStates are not carried over, and pointers to the earlier
// items must not be kept.
void Sidebar::rebuildItems() {
    items->Clear();
    for (SidebarButton id : topLevel) {
        const auto found = definitions.find(id);
        DH_ASSERT(found != definitions.end(), "could not find sidebar button factory");
        if (found == definitions.end())
            continue;
        if (auto item = createItem(found->second))
            items->Add(item);
    }
}

// Pulls the current values into the two panels on each call, so changes made elsewhere show up
// too.
void Sidebar::update() {
    lighting->refresh();
    temperature->refresh();
}

void Sidebar::setBuildVisible(bool visible) {
    SidebarButtonDefinition& build = definitions.at(B::BUILD);
    // Leaving early matters here, since a rebuild throws away the state of all the items.
    if (build.included == visible)
        return;
    build.included = visible;
    rebuildItems();
}

void Sidebar::setRainfallPresetsEnabled(bool enabled) { rainfall->setPresetsEnabled(enabled); }

// Collects the items of the present tree by id and then applies the states to them. Ids without an
// item, such as the buildings while BUILD is hidden, are ignored, and items not named in the map
// keep their state.
void Sidebar::setButtonStates(const std::map<SidebarButton, bool>& states) {
    // The tree is three levels deep at most.
    std::map<SidebarButton, SidebarItem*> reachable;
    for (int i = 0; i < items->Count(); ++i) {
        SidebarItem* first = items->Get(i);
        reachable[first->getId()] = first;
        for (int j = 0; j < first->getSubItems()->Count(); ++j) {
            SidebarItem* second = first->getSubItems()->Get(j);
            reachable[second->getId()] = second;
            for (int k = 0; k < second->getSubItems()->Count(); ++k)
                reachable[second->getSubItems()->Get(k)->getId()] = second->getSubItems()->Get(k);
        }
    }
    for (const auto& [id, enabled] : states)
        if (const auto found = reachable.find(id); found != reachable.end())
            found->second->setEnabled(enabled);
}

// Takes plain numbers for the ids; a number that matches no button is dropped by the overload it
// calls.
void Sidebar::setButtonStates(const std::map<std::int32_t, bool>& states) {
    std::map<SidebarButton, bool> buttons;
    for (const auto& [id, enabled] : states)
        buttons.emplace(static_cast<SidebarButton>(id), enabled);
    setButtonStates(buttons);
}

void Sidebar::collapseAll() {
    for (int i = 0; i < items->Count(); ++i)
        items->Get(i)->collapse();
}

// The clicked item's container marks the path to keep, and each top-level item is asked to close
// what lies off it.
void Sidebar::collapseOthers(SidebarItem& item) {
    const Xaml::UIElement* path = item.getContainer();
    for (int i = 0; i < items->Count(); ++i)
        items->Get(i)->collapseOffPath(path);
}

// Searches the branches in bar order and gives null if the id is in none, for example because its
// definition was not included.
SidebarItem* Sidebar::findItem(SidebarButton id) {
    for (int i = 0; i < items->Count(); ++i)
        if (SidebarItem* found = items->Get(i)->find(id))
            return found;
    return nullptr;
}

// Changes just the icon of the view button; neither the camera nor the render group is touched.
void Sidebar::showNormalDisplay() {
    SidebarItem* normal = findItem(B::VIEW_NORMAL);
    DH_ASSERT(normal != nullptr, "could not find normal display item");
    if (normal)
        setViewIcon(*normal);
}

// Lets a parent button show the choice made below it: after a click on EDIT_FLAT, the EDIT_TYPES
// button carries the flat image.
void Sidebar::setIconOf(SidebarButton target, SidebarItem& item) {
    SidebarItem* button = findItem(target);
    DH_ASSERT(button != nullptr, "could not find edit button");
    if (button)
        button->setImage(item.getImagePtr());
}

void Sidebar::setEditTypeIcon(SidebarItem& item) { setIconOf(B::EDIT_TYPES, item); }
void Sidebar::setMaterialIcon(SidebarItem& item) { setIconOf(B::EDIT_MATERIAL, item); }
void Sidebar::setViewIcon(SidebarItem& item) { setIconOf(B::VIEW_LAYERS, item); }

void Sidebar::setPanelVisible(const char* name, bool visible, const char* missingMessage) {
    // Without a page there is nothing to search, which is treated like a missing panel.
    auto* panel = page ? page->FindName<Xaml::Control>(name) : nullptr;
    DH_ASSERT(panel != nullptr, missingMessage);
    // Hidden, unlike Collapsed, keeps the panel's space in the layout.
    if (panel)
        panel->SetVisibility(visible ? Xaml::Visibility::Visible : Xaml::Visibility::Hidden);
}

void Sidebar::setLightingVisible(bool visible) {
    setPanelVisible("LightingWidget", visible, "Could not find lighting widget");
}
void Sidebar::setTemperatureVisible(bool visible) {
    setPanelVisible("TemperatureWidget", visible, "Could not find temperature widget");
}
void Sidebar::setAdvancedSettingsVisible(bool visible) {
    setPanelVisible("AdvancedSettingsWidget", visible, "Could not find advanced settings widget");
}
// The legend is a separate element of the page and has to be switched along with the panel.
void Sidebar::setRainfallVisible(bool visible) {
    setPanelVisible("RainfallWidget", visible, "Could not find rainfall widget");
    setPanelVisible("RainfallLegend", visible, "Could not find legend widget");
}

void Sidebar::useTerrainCamera() {
    if (camera)
        camera->setCameraMode(CameraModeSwitch::terrain);
}
void Sidebar::useFlyingCamera() {
    if (camera)
        camera->setCameraMode(CameraModeSwitch::flying);
}
void Sidebar::useCinematicCamera() {
    if (camera)
        camera->setCameraMode(CameraModeSwitch::cinematic);
}

// LOAD, an action, would close everything here, while SETTINGS, a toggle, keeps its own branch
// open.
void Sidebar::actionOrOthers(SidebarItem& item) {
    if (item.isAction())
        collapseAll();
    else
        collapseOthers(item);
}

// The collapse comes first because collapse handlers can send group 0. Opening groundwater while
// rainfall is open may thus send 0 for the closing panel and then 4, and the last one has to win.
void Sidebar::selectRenderGroup(SidebarItem& item) {
    actionOrOthers(item);
    renderGroupSelected.emit(renderGroupFor(item.getId()));
}

// The table is built once and shared by all sidebars, so its handlers capture no sidebar and get
// it as an argument instead.
const std::map<SidebarButton, Sidebar::Handler>& Sidebar::clickTable() {
    static const std::map<SidebarButton, Handler> table = [] {
        std::map<SidebarButton, Handler> t;
        for (SidebarButton id : buildings)
            t[id] = [](Sidebar& s, SidebarItem& item) {
                // Sent before the others collapse, so buildingDeselected for the earlier building
                // can arrive after it; listeners should go by the id.
                s.buildingSelected.emit(item.getId());
                s.collapseOthers(item);
            };
        t[B::SAVE] = [](Sidebar& s, SidebarItem&) {
            s.saveClicked.emit(true);
            s.collapseAll();
        };
        t[B::LOAD] = [](Sidebar& s, SidebarItem&) {
            s.loadClicked.emit(true);
            s.collapseAll();
        };
        // The text is copied into the handler, which outlives the loop. Giving the capture its own
        // initialiser is also needed before C++20, where a structured binding cannot be captured
        // directly.
        for (const auto& [id, kind] : exports)
            t[id] = [kind = std::string(kind)](Sidebar& s, SidebarItem&) {
                s.exportClicked.emit(kind);
                s.collapseAll();
            };
        t[B::SETTINGS_RAINFALL] = [](Sidebar& s, SidebarItem& item) {
            s.setRainfallVisible(true);
            s.collapseOthers(item);
            // Follows collapseOthers for the reason given at selectRenderGroup: a closing item can
            // send group 0.
            s.renderGroupSelected.emit(renderGroupFor(B::SETTINGS_RAINFALL));
            // Tells listeners which pattern the panel already has selected, since opening it
            // involves no click on a cell.
            s.rainfallPresetSelected.emit(s.rainfall->selectedValue());
        };
        t[B::SETTINGS_LIGHTING] = [](Sidebar& s, SidebarItem& item) {
            s.setLightingVisible(true);
            s.collapseOthers(item);
        };
        t[B::SETTINGS_TEMPERATURE] = [](Sidebar& s, SidebarItem& item) {
            s.setTemperatureVisible(true);
            s.collapseOthers(item);
            s.temperatureOpened.emit(true);
        };
        t[B::SETTINGS_ADVANCED] = [](Sidebar& s, SidebarItem& item) {
            s.setAdvancedSettingsVisible(true);
            s.collapseOthers(item);
        };
        t[B::SETTINGS_GROUNDWATER] = [](Sidebar& s, SidebarItem& item) { s.selectRenderGroup(item); };
        t[B::EDIT] = [](Sidebar& s, SidebarItem& item) {
            // Listeners receive the current method, material and size before they are told that
            // editing has opened.
            s.editSelected.emit(s.currentEdit);
            s.editOpened.emit(true);
            s.collapseOthers(item);
        };
        // Changes one field of the shared record and sends all of it: EDIT_FLAT followed by
        // EDIT_WATER sends Flat with Water. Only the parent list closes, so the EDIT branch stays
        // open for the next choice.
        for (const auto& [id, method] : editMethods)
            t[id] = [](Sidebar& s, SidebarItem& item) {
                s.currentEdit.method = editMethodFor(item.getId());
                s.editSelected.emit(s.currentEdit);
                s.setEditTypeIcon(item);
                if (SidebarItem* parent = item.getParent())
                    parent->collapse();
            };
        // The counterpart for materials; the method chosen before stays in the record.
        for (const auto& [id, material] : editMaterials)
            t[id] = [](Sidebar& s, SidebarItem& item) {
                s.currentEdit.object = editMaterialFor(item.getId());
                s.editSelected.emit(s.currentEdit);
                s.setMaterialIcon(item);
                if (SidebarItem* parent = item.getParent())
                    parent->collapse();
            };
        t[B::EDIT_MATERIAL] = [](Sidebar& s, SidebarItem& item) {
            s.materialOpened.emit(true);
            s.actionOrOthers(item);
        };
        // Both views use the terrain camera and differ in the group sent last, 0 for normal and 2
        // for topographic.
        for (SidebarButton id : {B::VIEW_NORMAL, B::VIEW_TOPOGRAPHIC})
            t[id] = [](Sidebar& s, SidebarItem& item) {
                s.useTerrainCamera();
                s.setViewIcon(item);
                s.selectRenderGroup(item);
            };
        // The flying and cinematic views change the camera and send no render group of their own.
        t[B::VIEW_FLYING] = [](Sidebar& s, SidebarItem& item) {
            s.setViewIcon(item);
            s.collapseAll();
            s.useFlyingCamera();
        };
        t[B::VIEW_CINEMATIC] = [](Sidebar& s, SidebarItem& item) {
            s.setViewIcon(item);
            s.collapseAll();
            s.useCinematicCamera();
        };
        return t;
    }();
    return table;
}

// Undoes what the click handlers switched on. An id without an entry needs nothing beyond the
// common steps in onItemCollapsed.
const std::map<SidebarButton, Sidebar::Handler>& Sidebar::collapseTable() {
    static const std::map<SidebarButton, Handler> table = [] {
        std::map<SidebarButton, Handler> t;
        for (SidebarButton id : buildings)
            t[id] = [](Sidebar& s, SidebarItem& item) { s.buildingDeselected.emit(item.getId()); };
        t[B::SETTINGS_LIGHTING] = [](Sidebar& s, SidebarItem&) { s.setLightingVisible(false); };
        t[B::SETTINGS_TEMPERATURE] = [](Sidebar& s, SidebarItem&) { s.setTemperatureVisible(false); };
        t[B::SETTINGS_ADVANCED] = [](Sidebar& s, SidebarItem&) { s.setAdvancedSettingsVisible(false); };
        // Reverses all that opening rainfall started: the panel and legend, the render group, and
        // the editing that a chosen pattern may have begun.
        t[B::SETTINGS_RAINFALL] = [](Sidebar& s, SidebarItem&) {
            s.setRainfallVisible(false);
            s.renderGroupSelected.emit(0);
            s.editStopped.emit(true);
        };
        t[B::EDIT] = [](Sidebar& s, SidebarItem&) { s.editStopped.emit(true); };
        // Leaving any of these brings back group 0 and puts the normal view's icon on the view
        // button.
        for (SidebarButton id : {B::SETTINGS, B::SETTINGS_GROUNDWATER, B::VIEW_NORMAL})
            t[id] = [](Sidebar& s, SidebarItem&) {
                s.renderGroupSelected.emit(0);
                if (SidebarItem* normal = s.findItem(B::VIEW_NORMAL))
                    s.setViewIcon(*normal);
            };
        return t;
    }();
    return table;
}

// Buttons without a handler of their own, such as BUILD, IO or EXPORT, just open their branch and
// close the others.
void Sidebar::onItemClicked(SidebarItem& item) {
    const auto& table = clickTable();
    if (const auto found = table.find(item.getId()); found != table.end())
        found->second(*this, item);
    else
        actionOrOthers(item);
}

// Runs the item's own handler first and then closes its children, so collapsing EDIT stops the
// editing before its type and material lists close.
void Sidebar::onItemCollapsed(SidebarItem& item) {
    const auto& table = collapseTable();
    if (const auto found = table.find(item.getId()); found != table.end())
        found->second(*this, item);
    for (int i = 0; i < item.getSubItems()->Count(); ++i)
        item.getSubItems()->Get(i)->collapse();
    // Done for each collapsed item, with or without a table entry.
    item.releaseEscapeHandler();
}

} // namespace Games::Components::GameUI
