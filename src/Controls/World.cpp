/*
 * Turns mouse events and sidebar signals into edits of the simulated world. A sidebar choice
 * stores the tool in the shared edit record and makes it active. Mouse moves and steps then keep
 * the ring on the land, while each held event fills in the record's position and amount, asks the
 * scenario and applies it. A stroke lasts from its first edit until the mouse is released or the
 * tool is cleared. With no tool active, the mouse handlers leave their events to other listeners.
 */
#include "Controls/World.h"

#include "Controls/EditControl.h"
#include "Display/LandPositionProvider.h"
#include "Display/Manager.h"
#include "Graphics/Shaders/Manager.h"
#include "Graphics/Window.h"
#include "Platform/Kit/Events.h"
#include "Platform/Kit/gl/GlslProg.h"
#include "Simulation/Worlds/World.h"
#include "Util/Assert.h"
#include "Util/Input/Mappings.h"
#include "Util/Random.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace Controls {

namespace {

using Simulation::Worlds::EditMethod;
using Simulation::Worlds::EditObject;
using Simulation::Worlds::WorldEdit;

constexpr float startStrength = 0.4f;
constexpr float strengthStep = 0.1f;
constexpr float maximumStrength = 8.0f;
constexpr float startSize = 512.0f;
constexpr float smallestSize = 16.0f;
constexpr float smallestRainfallSize = 384.0f;
constexpr float largestSize = 16384.0f;
// Below this size the amount stops shrinking with the brush.
constexpr float amountFloorSize = 64.0f;
constexpr float amountSizeDivisor = 23.5f;
constexpr float equaliseAmount = 16.0f;
constexpr float rainfallAmount = 1.0f;
constexpr float wheelStep = 0.0625f;
constexpr float stepShrink = 0.95f;
constexpr float stepGrow = 1.05f;
constexpr int shiftKey = 304;
// Ahead of the cameras, which take the next free priorities.
constexpr std::int32_t listenerPriority = -3;
// Seeds of the random method's noise.
constexpr std::uint32_t seedMask = 31;

// Gives each brush its own listener name, "world_1" for the first, so that removing one brush's
// listeners leaves another's in place.
std::atomic<std::int64_t> nextId{1};

template <typename T>
T& firstOf(const std::vector<Util::Object*>& components) {
    // Null entries and components of other types cast to null and are passed over.
    T* found = nullptr;
    for (auto it = components.begin(); it != components.end() && !found; ++it)
        found = dynamic_cast<T*>(*it);
    DH_REQUIRE(found != nullptr, "Do not have component");
    return *found;
}

// Tools 3 (equalise) and 17 (lava) cannot be taken back.
bool irreversible(const WorldEdit& edit) {
    return edit.method == std::int32_t(EditMethod::Equalise) || edit.is(EditObject::Lava);
}

bool keysHeld(Graphics::Window& window, Util::Input::Action action) {
    const auto& mappings = Util::Input::mappings();
    // An action without a mapping counts as not held.
    const auto found = mappings.find(action);
    return found != mappings.end() && window.getInput().isHeld(found->second);
}

} // namespace

// The components are looked up before anything is registered, so a missing one throws with no
// listener left in the window. listenerName is built from id, which must therefore stay declared
// before it in the class.
World::World(std::shared_ptr<Graphics::Window> window, Util::ObjectRegistry& registry,
             Display::LandPositionProvider& landPositionProvider, const std::vector<Util::Object*>& components)
    : window(std::move(window)), world(registry.get<Simulation::Worlds::World>()),
      landPositionProvider(landPositionProvider), displayManager(registry.get<Display::Manager>()),
      scenario(firstOf<EditControl>(components)), gameUI(firstOf<EditSidebar>(components)), id(nextId++),
      listenerName("world_" + std::to_string(id)) {
    edit.size = startSize;
    registerListeners();
    connectSidebar(gameUI);
    rainfallProgram = Graphics::Shaders::Manager::instance().getProgram("meshes/shader_mesh/vert.vert",
                                                                        "meshes/shader_mesh/rainfall.frag");
    rainfallProgram->uniform("displayedAttribute", 0);
    setHighlight(glm::vec3(-1000.0f), 0.0f);
    // The parameter of the same name has been moved from, so the member has to be used here.
    this->window->addListener(listenerName, listenerPriority);
    registry.add<World>(this);
}

// The window handlers and sidebar connections capture this, so both must be gone before the object
// is.
World::~World() {
    disconnectAll();
    window->removeListener(listenerName);
}

void World::registerListeners() {
    window->addMouseUpListener(listenerName, [this](Kit::MouseEvent& e) { return mouseUp(e); });
    window->addMouseDragListener(listenerName, [this](Kit::MouseEvent& e) { return mouseDrag(e); });
    window->addMouseMoveListener(listenerName, [this](Kit::MouseEvent& e) { return mouseMove(e); });
    window->addMouseHeldListener(listenerName, [this](Kit::MouseEvent& e) { return mouseHeld(e); });
    window->addMouseWheelListener(listenerName, [this](Kit::MouseEvent& e) { return mouseWheel(e); });
}

// A signal that the sidebar does not offer is null and is left unconnected.
void World::connectSidebar(EditSidebar& sidebar) {
    const EditSidebar::Signals signals = sidebar.editSignals();
    if (signals.editSelected)
        signals.editSelected->connect(*this, [this](const WorldEdit& e) { selectEdit(e); });
    if (signals.editStopped)
        signals.editStopped->connect(*this, [this](const bool&) { clearEdit(); });
    if (signals.renderGroupSelected)
        signals.renderGroupSelected->connect(*this, [this](const Display::RenderGroup& g) { setRenderGroup(g); });
    if (signals.rainfallPresetSelected)
        signals.rainfallPresetSelected->connect(*this, [this](const int& a) { setDisplayedAttribute(a); });
    if (signals.rainfallSeasonsChanged)
        signals.rainfallSeasonsChanged->connect(*this, [this](const Mappings& m) { setAttributeMappings(m); });
    if (signals.rainfallOptionsChanged)
        signals.rainfallOptionsChanged->connect(*this, [this](const Options& o) { setRainfall(o); });
}

void World::step(const Simulation::Data::TimeElapsed&) {
    if (!active)
        return;
    // The terrain or the camera may have moved under a still cursor.
    landPoint = landPositionProvider.landPosition(mousePosition);
    setHighlight(landPoint, edit.size);
    if (keysHeld(*window, Util::Input::Action::BrushDecrease))
        scaleBrush(stepShrink);
    // Shrinking emits brushResized, and a listener may clear the tool in response, so active is
    // tested again. Both factors apply once per step whatever time has passed: 512 becomes 486.4
    // or 537.6.
    if (active && keysHeld(*window, Util::Input::Action::BrushIncrease))
        scaleBrush(stepGrow);
}

// Clamps as scaleBrush does, but emits no brushResized.
void World::setBrushSize(float size) {
    edit.size = size;
    clampBrushSize();
}

// Goes through the virtual applyToWorld, so an override there receives these edits as well as the
// mouse's.
void World::applyEdit(const WorldEdit& value) { applyToWorld(value); }

void World::applyToWorld(const WorldEdit& value) { world.applyEdit(value); }

glm::vec3 World::landPointAt(glm::ivec2 pixel) const {
    return landPositionProvider.landPosition(window->toNormalisedPosition(pixel));
}

void World::track(const Kit::MouseEvent& event) {
    // Kept in normalised form so that step can look the land up again without a mouse event.
    mousePosition = window->toNormalisedPosition(event.getPos());
    landPoint = landPositionProvider.landPosition(mousePosition);
}

bool World::mouseUp(Kit::MouseEvent&) {
    strength = startStrength;
    newStroke = true;
    return false;
}

// Drags are taken while a tool is chosen, so the camera does not pan under
// the brush; the middle button always belongs to the camera.
bool World::mouseDrag(Kit::MouseEvent& event) { return !event.isMiddleDown() && active; }

bool World::mouseMove(Kit::MouseEvent& event) {
    track(event);
    if (active)
        setHighlight(landPoint, edit.size);
    return false;
}

bool World::mouseHeld(Kit::MouseEvent& event) {
    if (!active || event.isMiddleDown())
        return false;
    track(event);
    editAt(event);
    // Raised after the edit, so a stroke's first edit uses 0.4, the second 0.5, and so on up to 8.
    strength = std::min(strength + strengthStep, maximumStrength);
    return true;
}

bool World::mouseWheel(Kit::MouseEvent& event) {
    if (!active || !window->getInput().isHeld(Util::Input::Combination{shiftKey}))
        return false;
    // An increment of 1 gives a factor of 1.0625, taking 512 to 544. A factor of zero or less ends
    // at the smallest size through the clamp.
    scaleBrush(1.0f + event.getWheelIncrement() * wheelStep);
    return true;
}

void World::editAt(const Kit::MouseEvent& event) {
    const glm::vec3 point = landPointAt(event.getPos());
    // Height and seed are taken once and kept for the stroke; otherwise the target would follow
    // the ground as the edits reshape it. The mask keeps the seed within 0 to 31.
    if (newStroke) {
        referenceHeight = point.y;
        edit.randomSeed = std::int32_t(Util::randomEngine()() & seedMask);
    }
    edit.position = {point.x, referenceHeight, point.z};
    // Grows with the logarithm of the size: at 512 and strength 0.4 it is ln(512 / 23.5) * 0.4,
    // about 1.23. The floor of 64 holds the logarithm at about 1; below 23.5 it would turn
    // negative and reverse the edit.
    edit.magnitude = std::log(std::max(amountFloorSize, edit.size) / amountSizeDivisor) * strength;
    if (edit.method == std::int32_t(EditMethod::Equalise))
        edit.magnitude = equaliseAmount;
    if (edit.is(EditObject::Rainfall))
        edit.magnitude = rainfallAmount;
    if (event.isRightDown()) {
        // The magnitude is computed afresh for every edit, so the sign does not flip back and
        // forth during a stroke. An irreversible edit is still announced as removed, but returns
        // before the world is touched and leaves newStroke as it was.
        edit.magnitude = -edit.magnitude;
        editRemoved.emit(true);
        if (irreversible(edit))
            return;
    } else {
        editAdded.emit(true);
    }
    if (scenario.allowEdit(edit, event.getPos()))
        applyToWorld(edit);
    active = true;
    // Reached after a refused edit too, so the stroke keeps its first height even if the scenario
    // turned that edit down.
    newStroke = false;
}

void World::scaleBrush(float factor) {
    edit.size *= factor;
    clampBrushSize();
    brushResized.emit(true);
}

void World::clampBrushSize() {
    edit.size = std::clamp(edit.size, smallestSize, largestSize);
    // Rainfall has a higher minimum: a brush of 100 becomes 384, and stays 384 when another tool
    // is chosen afterwards.
    if (edit.is(EditObject::Rainfall))
        edit.size = std::clamp(edit.size, smallestRainfallSize, largestSize);
}

// Only x and z reach the overlay. Callers hide the ring by passing a far-off point with radius 0.
void World::setHighlight(const glm::vec3& point, float radius) {
    displayManager.terrainOverlay.setOverlayMode(1);
    displayManager.terrainOverlay.setMouse({point.x, point.z}, radius);
}

// Takes only the method and object, so size and the current attribute carry over between tools.
// The clamp comes last because its minimum depends on the object.
void World::selectEdit(const WorldEdit& selected) {
    active = true;
    edit.method = selected.method;
    edit.object = selected.object;
    clampBrushSize();
}

// Once active is false, step and mouseMove no longer move the ring, so it stays parked out of
// sight. Strength is kept until the next mouse up.
void World::clearEdit() {
    setHighlight(glm::vec3(-9999999.0f), 0.0f);
    active = false;
    newStroke = true;
}

void World::setRenderGroup(Display::RenderGroup group) { displayManager.setRenderGroup(group); }

void World::setDisplayedAttribute(int attribute) {
    // Set before the range test, so the shader also receives values at or above attributeCount,
    // for which there is no attribute to edit and the tool is cleared.
    rainfallProgram->uniform("displayedAttribute", attribute);
    if (attribute >= Simulation::Data::Operations::SetRainfall::attributeCount) {
        clearEdit();
        return;
    }
    edit.currentAttribute = attribute;
    WorldEdit rainfall;
    rainfall.method = std::int32_t(EditMethod::Smooth);
    rainfall.object = std::int32_t(EditObject::Rainfall);
    selectEdit(rainfall);
}

// The rainfall layer is mapped anew from the stored attributes, unchanged:
// an edit of amount 0.
void World::setAttributeMappings(const Mappings& mappings) {
    // Must be stored before the edit below, which remaps from it.
    world.config.rainfall.attributeMappings = mappings;
    WorldEdit remap;
    remap.object = std::int32_t(EditObject::Rainfall);
    applyToWorld(remap);
}

void World::setRainfall(const Options& options) { world.setRainfall(options); }

} // namespace Controls
