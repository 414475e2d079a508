/*
 * Runs the sandbox preview: plates from the controls are written into a collision layer, update()
 * steps that layer while running, and its textures feed the meshes that draw() puts into an
 * offscreen target. Handle changes only set a flag, and a later update() rebuilds the layer.
 * Picking draws the handles again, in identifying colours, into a second target of equal size and
 * reads the pixel under the mouse. View input goes to the terrain camera, whose pose the preview
 * camera copies on each update. Starting a world passes layer, plates and selection to a
 * generator, then drops root, so later uses of root test for null.
 */
#include "Games/Components/Sandbox/Collision/Component.h"

#include "Games/Components/GameData.h"
#include "Games/Components/Sandbox/Collision/Generator.h"
#include "Games/Components/Sandbox/Collision/LayerTexture.h"
#include "Games/Controller.h"
#include "Controls/TerrainCamera.h"
#include "Graphics/Lighting.h"
#include "Graphics/Terrain/CollisionMesh.h"
#include "Graphics/Terrain/CollisionWater.h"
#include "Graphics/Terrain/MeshPool.h"
#include "Graphics/Window.h"
#include "Platform/Kit/Events.h"
#include "Platform/Kit/gl/Context.h"
#include "Platform/Kit/gl/Scoped.h"
#include "Simulation/Data/Layers/Layer.h"
#include "Simulation/Data/Operations/CalculateCollision.h"
#include "Simulation/Data/Stores/Collision.h"
#include "Simulation/Data/UpdateService.h"
#include "Simulation/Worlds/World.h"
#include "Util/Assert.h"

#include <epoxy/gl.h>
#include <glm/common.hpp>
#include <glm/gtc/constants.hpp>

#include <cstdlib>

namespace Games::Components::Sandbox::Collision {

namespace {

constexpr int spaceKey = 32;
constexpr int initialTargetSize = 100;
// Direction, distance and pitch are given to both PreviewCamera::orbit() and
// TerrainCamera::face(), so the preview opens on the same view with or without a window.
constexpr int initialDirection = 1;
constexpr float initialDistance = 35.0f;
constexpr float initialPitch = 60.0f;
// So wide that the player's camera is never held back at an edge.
constexpr float cameraRoom = 999999.0f;
// Short of pi / 2 by what the terrain camera leaves when it looks straight down.
constexpr float topDownPitch = 1.5307963f;

// The colour texture lets the page show the target as an image; the depth buffer serves the depth
// test in draw().
Kit::gl::FboRef makeTarget(glm::ivec2 size) {
    return Kit::gl::Fbo::create(size.x, size.y, Kit::gl::Fbo::Format().colorTexture().depthBuffer());
}

} // namespace

int compassDirection(float yaw) {
    // Half a step is added so that truncation rounds to the nearest eighth of a turn, and a full
    // turn so that small negative yaws stay positive. A yaw of -0.5 gives 6.18 / 0.785 = 7.86, so
    // 7; a yaw of 0.5 gives 9.14, so 9, which wraps to 1.
    const float step = glm::quarter_pi<float>();
    const int index = int((yaw + glm::two_pi<float>() + step / 2.0f) / step);
    return ((index % 8) + 8) % 8;
}

bool looksTopDown(float pitch) { return pitch > topDownPitch; }

// The order matters: the controls and the store must exist before reset(), which reads the plates
// and writes them into the layer, and the wall must be placed before the collision pass that
// reset() runs.
Component::Component(Util::ObjectRegistry& registry)
    : registry(registry), window(registry.find<Graphics::Window>()),
      service(std::make_unique<Simulation::Data::UpdateService>()),
      root(std::make_shared<Graphics::Terrain::Collision::UI::Root>()) {
    camera.orbit(glm::vec3(0.0f), initialDirection, initialDistance, initialPitch);
    makeTerrainCamera();
    controls = std::make_shared<Controls>(camera, root, gridSize);
    // Only marks the work, so several handle moves between two updates cost one rebuild.
    controls->platesChanged.connect(*this, [this](const bool&) { rebuildRequested = true; });
    // The wall stands two cells beyond the grid's depth, so the plates meet
    // well inside it.
    Simulation::Data::Operations::CalculateCollision::wallPosition() = float(gridSize.y + 2);
    service->addStore(std::make_unique<Simulation::Data::Stores::Collision>(service.get(), layerResolution,
                                                                            layerResolution, gridSize));
    pickTarget = makeTarget(glm::ivec2(initialTargetSize));
    viewTarget = makeTarget(glm::ivec2(initialTargetSize));
    reset();
    makeMeshes();
    registry.add<Component>(this);
    if (window)
        window->getInput().keyDown.connect(*this, [this](const Util::Input::Combination& keys) {
            return keyPressed(keys);
        });
}

// Defined here because the header only declares UpdateService, and the unique_ptr needs the whole
// type to delete it.
Component::~Component() = default;

// The player moves the preview as they move the land in play. Without a
// window (the headless checks) the preview keeps its first view.
void Component::makeTerrainCamera() {
    if (!window)
        return;
    // The leading :: is needed, as plain Controls names the handles' class in this namespace.
    terrainCamera = std::make_shared<::Controls::TerrainCamera>(*window, nullptr, glm::vec2(cameraRoom));
    terrainCamera->showInPicture(glm::ivec2(initialTargetSize));
    terrainCamera->face(initialDirection, glm::vec3(0.0f), initialDistance, initialPitch);
    terrainCamera->step(Simulation::Data::TimeElapsed::fixedFrame());
    camera.follow(terrainCamera->getEyePosition(), terrainCamera->getYaw(), terrainCamera->getPitch());
}

bool Component::keyPressed(const Util::Input::Combination& keys) {
    if (keys != Util::Input::Combination{spaceKey})
        return false;
    if (running)
        pause();
    else
        start();
    return true;
}

void Component::makeMeshes() {
    meshes.clear();
    for (const Plate& plate : controls->getPlates()) {
        glm::ivec2 size{plate.width, plate.height};
        // A negative scale refines and a positive one coarsens: a 16 by 8 plate becomes 32 by 16
        // at -2 and 8 by 4 at 2. Zero is not allowed, since it would divide by zero.
        size = meshScale < 0 ? size * -meshScale : size / meshScale;
        meshes.push_back(std::make_shared<Graphics::Terrain::CollisionMesh>(
            size, glm::ivec3(plate.x0, 0, plate.y0), meshScale, Graphics::Terrain::MeshPool::buildGridGeometry(size),
            Graphics::Textures::TextureSet::makeDefault()));
    }
    water = std::make_shared<Graphics::Terrain::CollisionWater>();
}

Simulation::Data::Layers::Layer& Component::layer() {
    // As it stands: a stale layer brought up to date here would take a step
    // the player never asked for.
    auto found = service->findLayer("collision", layerResolution, {0, 0}).layer;
    if (!found)
        found = service->findOrUpdateSync("collision", layerResolution, {0, 0});
    return *found;
}

void Component::rebuildLayer() {
    stepCount = 0;
    auto& collision = layer();
    // Overwrites the whole push so far with the plates' starting cells. The pass below is then run
    // directly on the layer, not through the service, and does not count towards this component's
    // stepCount.
    collision.write(plateCells(controls->getPlates(), gridSize, accelerationScale));
    Simulation::Data::Operations::CalculateCollision settle(collision);
    settle.stepCount = 0;
    settle.run();
    // A resized plate needs a mesh of its new size.
    makeMeshes();
}

void Component::update(const Simulation::Data::TimeElapsed&) {
    if (terrainCamera) {
        terrainCamera->step(Simulation::Data::TimeElapsed::fixedFrame());
        camera.follow(terrainCamera->getEyePosition(), terrainCamera->getYaw(), terrainCamera->getPitch());
    }
    if (running) {
        for (int step = 0; step < stepsPerFrame; ++step) {
            ++stepCount;
            service->updateAsync("collision", layerResolution, {0, 0}, 1);
            // Runs the jobs before the next step is queued, so the steps of a frame do not pile
            // up.
            service->runJobs(999999.0f);
        }
        // Tested once per frame, after all its steps, so the count may pass the limit: at 2 steps
        // a frame it stops at exactly 450 after 225 frames, but at 4 it would stop at 452.
        if (stepCount >= stepLimit)
            pause();
    }
    // Comes after the stepping, so a plate changed during a run restarts from its new shape and
    // the count returns to 0 while the run goes on.
    if (rebuildRequested) {
        rebuildLayer();
        rebuildRequested = false;
    }
}

void Component::draw(const glm::ivec2&, const Simulation::Data::TimeElapsed&) {
    Kit::gl::ScopedFramebuffer bound(viewTarget);
    Kit::gl::ScopedViewport viewport(viewTarget->getWidth(), viewTarget->getHeight());
    glClearColor(0.15f, 0.15f, 0.15f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Kit::gl::ScopedMatrices matrices;
    Kit::gl::setMatrices(camera.getCamera());
    Kit::gl::ScopedBlendAlpha blend;
    Kit::gl::ScopedDepth depth(true);
    const Graphics::Lighting lighting;
    for (const auto& mesh : meshes) {
        mesh->fetchDataTextures(*this);
        mesh->draw(lighting);
    }
    // Water and handles follow the plates because alpha blending mixes them with what the target
    // already holds.
    water->draw();
    if (handlesShown && root)
        root->drawElements(false);
}

void Component::resize(glm::ivec2 size) {
    // A collapsed image keeps the old targets; a zero height would also divide by zero in the
    // aspect ratio.
    if (size.x == 0 || size.y == 0)
        return;
    // Both targets must share one size, because pick() reads the pick target at a mouse position
    // measured on the view.
    pickTarget = makeTarget(size);
    viewTarget = makeTarget(size);
    camera.setAspectRatio(float(size.x) / float(size.y));
    if (terrainCamera)
        terrainCamera->showInPicture(size);
}

void Component::pick(glm::ivec2 mouse) {
    hover(mouse);
    if (!root)
        return;
    {
        Kit::gl::ScopedFramebuffer bound(pickTarget);
        Kit::gl::ScopedViewport viewport(pickTarget->getWidth(), pickTarget->getHeight());
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f / 255.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        Kit::gl::ScopedMatrices matrices;
        Kit::gl::setMatrices(camera.getCamera());
        // Blending would mix a handle's colour with the background and so change the identifier
        // read back from it.
        Kit::gl::ScopedBlend blend(false);
        root->drawElements(true);
    }
    // Rows come top first, as the mouse counts them.
    const Kit::Surface8u pixels = pickTarget->readPixels8u(pickTarget->getBounds());
    // A press on the far border can lie one past the last pixel: x = 100 in a picture 100 wide
    // reads column 99. The controls below still get the unclamped position, from which the next
    // drag is measured.
    const glm::ivec2 at = glm::clamp(mouse, glm::ivec2(0), glm::ivec2(pixels.getWidth(), pixels.getHeight()) - 1);
    const uint8_t* colour = pixels.getData(at.x, at.y);
    const int identifier =
        Graphics::Terrain::Collision::UI::Element::identifierFromColour(colour[0], colour[1], colour[2]);
    controls->select(root->findElement(identifier), mouse);
}

void Component::drag(glm::ivec2 mouse) {
    // The controls keep their own share of the handles and the selected one, so root is tested
    // too: once a world has been started, a drag moves only the camera.
    if (root && controls->getSelected())
        controls->drag(mouse, {viewTarget->getWidth(), viewTarget->getHeight()});
    else
        dragCamera(mouse, Kit::LEFT_DOWN);
}

void Component::turn(glm::ivec2 mouse) { dragCamera(mouse, Kit::MIDDLE_DOWN); }

// Passes the drag on as a mouse event whose held buttons tell panning from turning. The picture
// follows at the next update(), when the preview camera copies the pose.
void Component::dragCamera(glm::ivec2 mouse, unsigned buttons) {
    if (!terrainCamera)
        return;
    Kit::MouseEvent event(nullptr, Kit::MouseEvent::NONE, mouse, buttons, 0.0f, 0);
    terrainCamera->pointerDragged(event);
}

void Component::zoom(glm::ivec2 mouse, float steps) {
    if (!terrainCamera)
        return;
    Kit::MouseEvent event(nullptr, Kit::MouseEvent::NONE, mouse, 0, steps, 0);
    terrainCamera->wheelTurned(event);
}

void Component::hover(glm::ivec2 mouse) {
    if (terrainCamera)
        terrainCamera->pointerMoved(mouse);
}

// Changes visibility only; the selection itself stays, and startWorld() uses it even while its
// handles are hidden.
void Component::showSelectionHandles(bool shown) {
    if (!root)
        return;
    root->selectionArea->visible = shown;
    root->selectionResize->visible = shown;
}

// Leaves the layer as it stands, so a start after a pause continues the push, with a fresh
// allowance of stepLimit steps.
void Component::start() {
    stepCount = 0;
    running = true;
    if (root)
        root->setElementsState(false);
}

void Component::pause() {
    running = false;
    showSelectionHandles(true);
}

void Component::reset() {
    running = false;
    if (root)
        root->setElementsState(true);
    // Comes after setElementsState(), so the selection handles end up hidden whatever that call
    // did to them.
    showSelectionHandles(false);
    rebuildLayer();
}

void Component::startGame(const Simulation::Worlds::Config::Root& settings) {
    worldSettings = settings;
    showSelectionHandles(false);
    startWorld();
}

void Component::startWorld() {
    auto data = std::make_shared<GameData>();
    auto world = std::make_shared<Simulation::Worlds::World>();
    {
        // The inner block frees the generator, with its meshes and picture, before the switch to
        // play is requested.
        Generator generator(worldSettings, layer(), controls->getPlates(), controls->getSelection());
        generator.createWorld(*world, worldSettings);
    }
    data->world = world;
    // Play opens on the land from the side the preview was last seen from.
    const glm::vec2 extent(worldSettings.setup.dimensions);
    const glm::vec3 middle{extent.x / 2.0f, 0.0f, extent.y / 2.0f};
    data->settings = ::Controls::TerrainCameraSettings::facing(compassDirection(camera.getYaw()),
                                                               looksTopDown(camera.getPitch()), middle, extent.x);
    root.reset();
    registry.get<Controller>().request(Controller::requestSwitch,
                                       SwitchRequest{data, "default", Util::Time::fromSeconds(0)});
}

Graphics::Terrain::DataTexture Component::getDataTexture(const Graphics::Terrain::DataTextureRequest& request) {
    // The store is looked up first, so a name without a store never reaches findLayer(). Nothing
    // is updated here, so drawing cannot advance the simulation.
    const auto found = service->findStore(request.layerName)
                           ? service->findLayer(request.layerName, layerResolution, {0, 0}).layer
                           : nullptr;
    if (!found) {
        DH_ASSERT(false, "Layer not found");
        return {};
    }
    return layerTexture(*found, request.textureIndex);
}

} // namespace Games::Components::Sandbox::Collision
