/*
 * Draws the developer page for how the world looks: lighting, water, level of detail, cameras,
 * debugging aids and layers. Each frame draw runs one method per collapsible section, and the
 * widgets edit the display manager, shared settings objects or global tuning values in place.
 * Where a plain write is not enough, a setter, a world update or a layer call follows in the same
 * frame. Axis requests leave as signals for others to act on. The page itself keeps little beyond
 * the layer selection and the states shown for it.
 */
#include "Games/DebugPages/Display.h"

#include "Controls/CameraTuning.h"
#include "Controls/FlyingCamera.h"
#include "Controls/TerrainCamera.h"
#include "Display/Manager.h"
#include "Games/Components/DebugGraph/Manager.h"
#include "Graphics/GUI/ImGui/Helpers.h"
#include "Games/DebugPages/LayerDataEditor.h"
#include "Graphics/GUI/Interfaces/GUITweaker.h"
#include "Graphics/Models/InstancedDrawing.h"
#include "Graphics/Terrain/Biomes/PlantTuning.h"
#include "Graphics/Terrain/WaterSetPoints.h"
#include "Simulation/Data/DebugMethod.h"
#include "Simulation/Data/Operations/CalculateLighting.h"
#include "Simulation/Data/Operations/GeneratePlants.h"
#include "Simulation/Data/SimulationParameters.h"
#include "Simulation/Tools/DisplaySettings.h"
#include "Simulation/Worlds/World.h"
#include "Util/Config.h"

#include <fmt/format.h>
#include <imgui.h>

#include <array>
#include <atomic>
#include <string>
#include <vector>

namespace Graphics::GUI::Interfaces::Debug {

namespace {

// Refers to the widget drawn last, so it must directly follow the one it describes. The text goes
// through "%s" so that a percent sign in it is not read as a format.
void tooltip(const char* text) {
    if (ImGui::IsItemHovered())
        ImGui::SetTooltip("%s", text);
}

// ImGui needs a plain bool to point at, so the atomic is loaded into a local. It is stored back
// only when the user clicks; storing every frame could overwrite a value another thread set in
// between.
bool checkbox(const char* label, std::atomic<bool>& value) {
    bool shown = value.load();
    if (!ImGui::Checkbox(label, &shown))
        return false;
    value = shown;
    return true;
}

// Works like checkbox above, and its result lets a caller react to the change, as drawWater does
// for the depth cutoff.
bool drag(const char* label, std::atomic<float>& value, float speed, float min, float max, const char* format) {
    float shown = value.load();
    if (!ImGui::DragFloat(label, &shown, speed, min, max, format))
        return false;
    value = shown;
    return true;
}

// A section's content shows only while its node is open.
template <typename Content>
void section(const char* label, Content content) {
    // TreePop belongs only to a node that was open. The open node is also an identifier scope, so
    // sections may repeat each other's labels.
    if (!ImGui::TreeNode(label))
        return;
    content();
    ImGui::TreePop();
}

// The seven colour rows run from the day's edge (6am, and 6pm mirrored) to
// noon, an hour apart; the label names the hour so each row's is unique.
std::string colourRowHour(int row) { return row < 6 ? fmt::format("{}am", 6 + row) : "12pm"; }

// Range and format of one camera slider. The label and the value itself come from the camera
// tuning table, which drawCamera indexes with the enumerator, so the order of rows here affects
// only the order on screen.
struct CameraSlider {
    Controls::CameraTuning which;
    float speed, min, max;
    const char* format;
};
constexpr std::array<CameraSlider, 5> cameraSliders{{
    {Controls::CameraTuning::AutoZoomSpeed, 0.001f, 0.0f, 1.0f, "%.3f"},
    {Controls::CameraTuning::AutoZoomInHeight, 1.0f, 0.0f, 32000.0f, "%.f"},
    {Controls::CameraTuning::AutoZoomOutHeight, 1.0f, 0.0f, 32000.0f, "%.f"},
    {Controls::CameraTuning::PanSpeed, 0.1f, 0.1f, 100.0f, "%.1f"},
    {Controls::CameraTuning::RotateSpeed, 0.01f, 0.01f, 5.0f, "%.2f"},
}};

// In this list and debugMethods the chosen position is cast straight to an enumeration, so the
// entries must stay in the order of its values.
const std::vector<std::string> axisModes{"OBJECT_UNITS", "WORLD_UNITS"};
const std::vector<std::string> debugMethods{"NONE",  "ROCK_PROPERTIES", "ROCK_DEPTHS", "WATER_OFFSET",
                                            "PLANTS", "TREES",           "SHRUBS",      "ICE",
                                            "WATER", "LIGHTING",        "BIOMES"};
// The chosen positions of this list and the next are written to the plant tuning as plain
// integers, so reordering the names would change what each one selects.
const std::vector<std::string> plantDisplayModes{"REGULAR", "DEBUG"};
const std::vector<std::string> viewInterpolations{"DYNAMIC", "ONE", "TWO", "THREE"};

// Copies the names in the map's own order. drawLayers calls it every frame, so its combos follow
// layers as they come and go, and an index is only meaningful against the list of the same frame.
std::vector<std::string> keysOf(const auto& map) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : map)
        keys.push_back(key);
    return keys;
}

} // namespace

// The information window may be null, in which case drawMisc leaves out its checkbox. Inside this
// class Display means the class, so the namespace of that name has to be written with a leading
// ::.
Display::Display(Debug::Interface& window, ::Display::Manager& displayManager,
                 Games::Components::DebugGraph::Manager& debugGraph, GUI::Interface* information)
    : SubInterface("display", window), displayManager(displayManager), debugGraph(debugGraph),
      information(information), pauseView(displayManager.pauseView) {}

void Display::draw(const glm::ivec2&, const Simulation::Data::TimeElapsed&) {
    section("Lighting", [this] { drawLighting(); });
    section("Water", [this] { drawWater(); });
    section("Misc", [this] { drawMisc(); });
    section("Biomes", [this] { drawBiomes(); });
    section("Level of Detail Transitions", [this] { drawLevelOfDetail(); });
    section("Camera", [this] { drawCamera(); });
    section("Debugging", [this] { drawDebugging(); });
    section("Layers", [this] { drawLayers(); });
}

void Display::drawLighting() {
    Graphics::Lighting& lighting = displayManager.lighting;
    ImGui::Checkbox("Ambient Occlusion Enabled", &lighting.ambientOcclusionEnabled);
    tooltip("Enable/disable ambient occlusion lighting");
    ImGui::Checkbox("Diffuse Lighting Enabled", &lighting.diffuseLightingEnabled);
    tooltip("Enable/disable lighting that changes with the angle between the normal and the light direction");
    ImGui::Checkbox("Shadows Enabled", &lighting.shadowsEnabled);
    tooltip("Whether shadows are enabled");
    // The setter moves the sun and its colours with the hour.
    float hour = lighting.hourOfDay;
    if (ImGui::DragFloat("Hour of Day", &hour, 0.1f, 6.0f, 18.0f, "%.1f"))
        lighting.setHourOfDay(hour);
    tooltip("The hour of the day, between 6am and 6pm");
    ImGui::DragFloat("Diffuse Reflection Diffuse", &lighting.diffuseReflectionDiffuse, 0.01f, 0.0f, 1.0f, "%.2f");
    tooltip("The amount that diffuse light is affected by the diffuse reflection calculation");
    ImGui::DragFloat("Diffuse Reflection Ambient", &lighting.diffuseReflectionAmbient, 0.01f, 0.0f, 1.0f, "%.2f");
    tooltip("The amount that ambient light is affected by the diffuse reflection calculation");
    ImGui::DragFloat("Shadow Spread", &lighting.shadowSpread, 0.01f, 0.0f, 2.0f, "%.3f");
    tooltip("The amount that a shadow spreads out, i.e. softens at the edges, in world units per 16 world units "
            "travelled");
    ImGui::DragFloat("Minimum Shadow Spread", &lighting.minimumShadowSpread, 0.1f, 0.0f, 32.0f, "%.3f");
    tooltip("The minimum amount that a shadow will always spread over, making the edges soft, expressed in world "
            "units");
    ImGui::DragFloat("Shadow Transition Duration", &lighting.shadowStep, 0.001f, 0.0f, 0.1f, "%.3f");
    tooltip("The duration, in lighting hours, of the transition between each sunlight direction and the next. \n"
            "This is introduced to mask shadows swimming as the sunlight vector changes during the day");
    // The function returns a reference to the ratio, so the slider edits the operation's own
    // value.
    ImGui::DragFloat("Occlusion Lighting Ratio",
                     &Simulation::Data::Operations::CalculateLighting::occlusionLightingRatio(), 0.1f, 0.0f, 10.0f,
                     "%.3f");
    ImGui::Checkbox("Use Sunlight Colours", &lighting.timeOfDayColours);
    tooltip("Whether to vary lighting colours as the time of day changes");
    // Edits a copy and assigns the whole vector only when a component was changed.
    glm::vec3 direction = lighting.lightDirection;
    if (ImGui::DragFloat3("Light Direction", &direction.x, 0.01f, 0.0f, 1.0f, "%.3f"))
        lighting.lightDirection = direction;
    section("Colours", [this] { drawLightingColours(); });
    ImGui::Checkbox("Time of day changes", &displayManager.timeOfDayChanges);
    tooltip("Whether lighting time progresses");
    ImGui::DragFloat("Time of day Speed", &::Display::lightingSpeed, 0.0001f, 0.0f, 0.1f, "%.4f");
    ImGui::DragFloat("Latitude", &lighting.latitude, 1.0f, 0.0f, 90.0f, "%.3f");
    tooltip("The latitude used to calculate sun positioning during the day");
    ImGui::DragInt("Day of Year", &lighting.dayOfYear, 1.0f, 0, 365, "%d");
    tooltip("The day of the year, where 0 = Jan 1st, used to calculate sun positioning during the day");
    ImGui::Checkbox("Render Shadow Camera", &displayManager.renderShadowCamera);
    tooltip("Used to view where the shadow mapping camera is pointed.  Shadow mapping is not currently used");
    ImGui::DragFloat("Light Direction Time of Day Multipler", &lighting.hourScale, 0.01f, 0.0f, 2.0f, "%.3f");
    tooltip("The lighting systems uses a fixed 6am - 6pm day, but the calculations that determine the sun "
            "positioning \nuse accurate real world data so the day could stretch longer than that.  This "
            "multiplier allows adjusting the lighting \nhours of the day to either lengthen them (multiplier > 1) or "
            "compress them (multipler < 1) in order to tune when \nsunrise and sunset happen");
}

void Display::drawLightingColours() {
    int row = 0;
    // A row is eight floats: 0 to 2 the diffuse colour, 3 to 5 the ambient colour, 6 and 7 their
    // mixes. ColorEdit3 writes three floats from the address it is given, so the offsets 0 and 3
    // must match this layout. The first row is labelled 6am, the sixth 11am and the seventh 12pm.
    for (Graphics::Lighting::ColourRow& colours : displayManager.lighting.colourTable) {
        const std::string hour = colourRowHour(row++);
        ImGui::ColorEdit3(("Diffuse " + hour).c_str(), &colours[0]);
        ImGui::ColorEdit3(("Ambient " + hour).c_str(), &colours[3]);
        ImGui::DragFloat(("Diffuse Mix " + hour).c_str(), &colours[6], 0.01f, 0.0f, 1.0f, "%.3f");
        ImGui::DragFloat(("Ambient Mix " + hour).c_str(), &colours[7], 0.01f, 0.0f, 1.0f, "%.3f");
        ImGui::Separator();
    }
}

namespace {

// Each point pairs a depth in x with its value in y. The colour and alpha tables both use these
// labels, which stay distinct because each is drawn inside its own section.
void setPoints(std::array<glm::vec2, 4>& points) {
    for (int i = 0; i < int(points.size()); ++i) {
        ImGui::DragFloat(fmt::format("Depth {}", i).c_str(), &points[i].x, 0.01f, 0.0f, 1024.0f, "%.2f");
        ImGui::DragFloat(fmt::format("Point {}", i).c_str(), &points[i].y, 0.01f, 0.0f, 1024.0f, "%.2f");
        ImGui::Separator();
    }
}

} // namespace

void Display::drawWater() {
    // The values come from three places. Those in the display settings are atomic and go through
    // the checkbox and drag helpers; the simulation parameters and the set points are plain values
    // that ImGui edits directly.
    auto& settings = Simulation::Tools::DisplaySettings::instance();
    auto& parameters = Simulation::Data::simulationParameters();
    auto& setPointTable = Graphics::Terrain::WaterSetPoints::instance();
    section("Colour Set Points", [&] { setPoints(setPointTable.colour); });
    section("Alpha Set Points", [&] { setPoints(setPointTable.alpha); });
    drag("Refraction Size", settings.refractionSize, 0.01f, 0.0f, 1024.0f, "%.2f");
    drag("Refraction Speed", settings.refractionSpeed, 0.1f, 0.0f, 1024.0f, "%.1f");
    drag("Refraction Amount", settings.refractionAmount, 0.01f, 0.0f, 1024.0f, "%.2f");
    checkbox("Use Water Offset", settings.useWaterOffset);
    ImGui::DragFloat("Water Offset Spacing Cutoff", &parameters.waterOffsetSpacingCutoff, 0.01f, 0.0f, 0.7f, "%.3f");
    ImGui::DragFloat("Water Offset Spacing Speed", &parameters.waterOffsetSpacingSpeed, 0.01f, 0.0f, 10.0f, "%.3f");
    checkbox("Use Triangle Switching", settings.useTriangleSwitching);
    checkbox("Triangles Opposite", settings.trianglesOpposite);
    checkbox("Wireframe mode", settings.wireframe);
    // These three sliders share one refresh. The |= operator still draws the later sliders after
    // an earlier one has changed, and the world is updated at most once per frame however many
    // moved.
    bool refresh = ImGui::DragFloat("River Threshold", &parameters.riverThreshold, 0.01f, 0.0f, 1.0f, "%.2f");
    refresh |= ImGui::DragFloat("Water Lower Limit", &parameters.waterLowerLimit, 0.1f, 0.1f, 16.0f, "%.1f");
    refresh |= drag("Water Depth Cutoff", settings.waterDepthCutoff, 0.1f, 0.0f, 25.0f, "%.3f");
    if (refresh)
        refreshWorld();
    ImGui::DragInt("Rock Depth Debug Layer", &parameters.rockDepthDebugLayer, 1.0f, 0, 0, "%d");
    checkbox("Triplanar Texturing", settings.triplanarTexturing);
    drag("Texturing Size", settings.textureSize, 0.1f, 0.0f, 128.0f, "%.1f");
    // The checkbox has already written the global flag when the call runs, so the display manager
    // applies the new state.
    if (ImGui::Checkbox("Land Detailed View", &::Display::landDetailedView))
        displayManager.applyLandDetail();
}

void Display::refreshWorld() {
    Simulation::Worlds::World& world = displayManager.world;
    // The world stays paused as it was, even when its update throws.
    struct KeepPaused {
        // The reference must stay declared before paused: members are initialised in declaration
        // order, and paused is read through it.
        Simulation::Worlds::World& world;
        const bool paused = world.isPaused();
        ~KeepPaused() { world.setPaused(paused); }
    } keep{world};
    // The guard has to exist before this line, or it would record the world as running and leave
    // it so. Its destructor puts the earlier state back when the method ends, including when the
    // world was not paused to begin with.
    world.setPaused(false);
    world.update();
}

void Display::drawMisc() {
    auto& settings = Simulation::Tools::DisplaySettings::instance();
    if (ImGui::Button("Debug paths"))
        displayManager.debugPaths();
    ImGui::DragFloat("Topographic Line Spacing", &::Display::topographicSpacing, 0.01f, 0.01f, 2.0f, "%.3f");
    checkbox("Texture Tiling Enhancements", settings.textureTilingEnhancements);
    if (ImGui::Button("Re-request grass data"))
        displayManager.requestBiome();
    // Hands over an empty grass set, whereas the button above asks for the data again.
    if (ImGui::Button("Clear grass data"))
        displayManager.setGrassData(::Display::Manager::BiomeGrass());
    auto& tweaker = Interfaces::GUITweaker::instance();
    // Visibility is read from the window every frame, so the box also follows a window that was
    // shown or hidden elsewhere. The other two window boxes below work the same way.
    bool tweakerVisible = tweaker.isVisible();
    if (ImGui::Checkbox("GUI Tweaker Visible", &tweakerVisible))
        tweaker.setVisible(tweakerVisible);
    if (information) {
        bool informationVisible = information->isVisible();
        if (ImGui::Checkbox("Debug Information Visible", &informationVisible))
            information->setVisible(informationVisible);
    }
    auto& graph = debugGraph.getGUI();
    bool graphVisible = graph.isVisible();
    if (ImGui::Checkbox("Debug Graph Visible", &graphVisible))
        graph.setVisible(graphVisible);
    ImGui::DragFloat("Flying Camera control inertia", &Controls::FlyingCamera::controlInertia, 0.01f, 0.0f, 1.0f,
                     "%.2f");
    ImGui::Checkbox("Render Average Colour", &::Display::renderAverageColour);
}

void Display::drawBiomes() {
    auto& plants = Graphics::Terrain::Biomes::plantTuning();
    auto& instanced = Graphics::Models::instancedDrawingSettings();
    ImGui::Checkbox("Biome Debug Billboards", &plants.debugBillboards);
    ImGui::Combo("Display Mode", &plants.displayMode, plantDisplayModes);
    // Edits the flag of the plant generating operation itself, through the reference the function
    // returns.
    ImGui::Checkbox("Plants Random Offset", &Simulation::Data::Operations::GeneratePlants::useRandomOffset());
    ImGui::Combo("View Interpolation", &plants.viewInterpolation, viewInterpolations);
    ImGui::Checkbox("Use draw coordinator", &instanced.useDrawCoordinator);
    ImGui::DragFloat("Width scale", &plants.widthScale, 0.01f, 0.0f, 1.0f, "%.3f");
    ImGui::DragFloat("Tree Leaf random colour variation", &instanced.leafColourVariation, 0.01f, 0.0f, 1.0f, "%.3f");
}

namespace {

// Centre and length edited; both ends follow at once.
bool transition(const char* label, Util::PerformanceSettings::Transition& edited) {
    // Stays false while the node is closed, because the section then skips its content and neither
    // slider is drawn.
    bool changed = false;
    section(label, [&] {
        changed |= ImGui::DragFloat("Centre", &edited.centre, 1.0f, 0.0f, 0.0f, "%.3f");
        changed |= ImGui::DragFloat("Length", &edited.length, 1.0f, 0.0f, 0.0f, "%.3f");
    });
    // The start is the far end, as the performance settings keep it.
    if (changed) {
        // A centre of 400 and a length of 100 give a start of 450 and an end of 350.
        edited.start = edited.centre + edited.length / 2.0f;
        edited.end = edited.centre - edited.length / 2.0f;
    }
    return changed;
}

} // namespace

void Display::drawLevelOfDetail() {
    Util::Config& config = Util::Config::instance();
    // The sliders work on a copy, so the configuration changes only through the setter at the end,
    // and only in frames where something moved.
    Util::PerformanceSettings settings = config.performanceSettings;
    bool changed = transition("Biome Tree Billboard <-> Model Boundary", settings.biomeTreeModelBillboardBoundary);
    changed |= transition("Biome Tree Billboard Limit", settings.biomeTreeBillboardBoundary);
    changed |= transition("Biome Shrub Billboard Limit", settings.biomeShrubBillboardBoundary);
    changed |= transition("Grass Rendering Limit", settings.grassBoundary);
    // Centres set by hand hold only in the advanced form; in the single
    // slider's form storing would put them back where the slider says.
    if (changed)
        settings.advancedConfig = true;
    // Drawn after the advanced form is switched on, so moving the density alone stores the new
    // value without changing the form.
    changed |= ImGui::DragFloat("Global Tree Density", &settings.globalTreeDensity, 0.01f, 0.0f, 1.0f, "%.3f");
    if (changed)
        config.setPerformanceSettings(settings, true);
}

void Display::drawCamera() {
    for (const CameraSlider& slider : cameraSliders) {
        Controls::TuningValue& value = Controls::cameraTuningValues()[static_cast<size_t>(slider.which)];
        ImGui::DragFloat(value.label, &value.value, slider.speed, slider.min, slider.max, slider.format);
    }
}

void Display::drawDebugging() {
    if (ImGui::Button("Numerical Debugging"))
        displayManager.addLayer("numerical");
    // The editor appears only while the layer exists. The lookup comes after the button, so a
    // layer added by a click can be found in the same frame.
    if (const auto numerical = displayManager.findLayer("numerical"))
        drawLayerDataEditor(*numerical, displayManager.world);
    // The page does not place anything itself: the click only emits a signal, and the emitted
    // value carries no further information.
    if (ImGui::Button("Place axis"))
        axisPlacementRequested.emit(true);
    // Static, so the choice outlives the page object. It starts at WORLD_UNITS, and listeners hear
    // of a mode only once the user picks one.
    static int axisMode = 1;
    if (ImGui::Combo("Method", &axisMode, axisModes))
        axisModeChanged.emit(Graphics::Tools::AxisScale::Mode(axisMode));
    ImGui::DragFloat3("Mouse position", &mousePosition.x, 1.0f, 0.0f, 0.0f, "%.3f");
    if (ImGui::Checkbox("Pause View", &pauseView))
        displayManager.pauseView = pauseView;
    ImGui::Text("Chunks");
    if (ImGui::Button("Debug Chunks"))
        displayManager.debugChunks({mousePosition.x, mousePosition.z});
    // The cast gives null for any other kind of camera, and then the button is not drawn.
    if (auto* camera = dynamic_cast<Controls::TerrainCamera*>(displayManager.getCamera()))
        if (ImGui::Button("Print Camera Settings"))
            camera->printSettings();
    static int method = static_cast<int>(Simulation::Data::debugMethod());
    // ImGui hides everything from ## on but counts it in the identifier. Both combos therefore
    // read "Method" without being taken for one widget.
    if (ImGui::Combo("Method##debugMethod", &method, debugMethods))
        Simulation::Data::debugMethod() = Simulation::Data::DebugMethod(method);
}

void Display::drawLayers() {
    const std::vector<std::string> factories = keysOf(displayManager.layerFactories);
    const std::vector<std::string> layers = keysOf(displayManager.layersByName);
    ImGui::Combo("New Layer", &newLayerIndex, factories);
    // The button is tested first so that it is drawn even when no valid factory is selected. The
    // range check covers an empty list and an index that no longer fits.
    if (ImGui::Button("Add Layer") && newLayerIndex >= 0 && newLayerIndex < int(factories.size()))
        displayManager.addLayer(factories[newLayerIndex]);
    ImGui::Separator();
    // Picking a layer copies its two switches into the page's members, which the checkboxes of
    // drawLayerControls then show and edit.
    if (ImGui::Combo("Layer", &layerIndex, layers) && layerIndex < int(layers.size())) {
        const auto layer = displayManager.findLayer(layers[layerIndex]);
        layerVisible = layer->visible;
        layerTransitionOpacity = layer->getUseTransitionOpacity();
    }
    // Checked again on its own, because the controls are drawn every frame and not only in the one
    // where the selection changed.
    if (layerIndex >= 0 && layerIndex < int(layers.size()))
        drawLayerControls(layers[layerIndex]);
}

void Display::drawLayerControls(const std::string& layerName) {
    // The layer is looked up by name in each frame instead of being kept, so the page does not
    // hold on to a layer that has been removed.
    const auto layer = displayManager.findLayer(layerName);
    if (!layer)
        return;
    if (ImGui::Checkbox("Visible", &layerVisible))
        displayManager.setLayerVisible(layerName, layerVisible);
    if (ImGui::Checkbox("Use Transition Opacity", &layerTransitionOpacity))
        layer->setUseTransitionOpacity(layerTransitionOpacity);
    drawLayerDataEditor(*layer, displayManager.world);
    // Lists the layer's chunks at the mouse's ground position, taken from x and z since y is the
    // height. The depth is asked of the display manager by layer id and chunk key, while position,
    // size and visibility come from the chunk itself.
    for (const auto* chunk : layer->chunksAt({mousePosition.x, mousePosition.z}))
        ImGui::Text("Position: %6d %6d Depth: %.1f Size: %5d %5d Visible: %d", chunk->key.position.x,
                    chunk->key.position.y, double(displayManager.chunkDepth(layer->getId(), chunk->key)),
                    chunk->key.size.x, chunk->key.size.y, int(chunk->visible));
}

} // namespace Graphics::GUI::Interfaces::Debug
