#pragma once

#include "Games/Components/Component.h"
#include "Games/Components/Sandbox/Collision/Controls.h"
#include "Games/Components/Sandbox/Collision/PreviewCamera.h"
#include "Graphics/Terrain/DataTextureProvider.h"
#include "Platform/Kit/gl/Fbo.h"
#include "Simulation/Worlds/Config/Root.h"
#include "Util/Input/Combination.h"
#include "Util/ObjectRegistry.h"
#include "Util/Signal.h"

#include <memory>
#include <vector>

namespace Controls {
class TerrainCamera;
}
namespace Graphics {
class Window;
}
namespace Graphics::Terrain {
class CollisionMesh;
class CollisionWater;
} // namespace Graphics::Terrain
namespace Simulation::Data {
class UpdateService;
namespace Layers {
class Layer;
}
} // namespace Simulation::Data

namespace Games::Components::Sandbox::Collision {

// The small live preview on the sandbox page: two plates of crust pushed
// into each other by a collision pass on the GPU. The player shapes them with
// handles, runs and pauses the push, picks a square of the result and starts
// a world made from it. It draws into a target of its own, which the page
// shows as an image. Main thread only.
class Component : public Games::Components::Component,
                  public Util::Listener,
                  public Graphics::Terrain::DataTextureProvider {
public:
    static constexpr int stepsPerFrame = 2;
    static constexpr int stepLimit = 450;
    static constexpr float accelerationScale = 0.075f;

    explicit Component(Util::ObjectRegistry& registry);
    ~Component() override;

    void update(const Simulation::Data::TimeElapsed& time) override;
    void draw(const glm::ivec2& windowSize, const Simulation::Data::TimeElapsed& time) override;

    // The page's hooks. Positions are pixels from the preview's top left.
    void resize(glm::ivec2 size);
    void pick(glm::ivec2 mouse);
    // With the left button down: moves the picked handle, or pans the view
    // as in play when the press hit no handle.
    void drag(glm::ivec2 mouse);
    // With the middle button down: turns the view as in play.
    void turn(glm::ivec2 mouse);
    // Wheel steps over the preview zoom toward the pointer as in play.
    void zoom(glm::ivec2 mouse, float steps);
    // The pointer moved over the preview with no button down.
    void hover(glm::ivec2 mouse);
    void start();
    void pause();
    void reset();
    // Builds the world from the current picture and switches to play.
    void startGame(const Simulation::Worlds::Config::Root& settings);
    bool isRunning() const { return running; }
    // Space runs and pauses; nothing else is taken.
    bool keyPressed(const Util::Input::Combination& keys);

    Graphics::Terrain::DataTexture getDataTexture(const Graphics::Terrain::DataTextureRequest& request) override;

    Kit::gl::Texture2dRef getRenderTexture() const { return viewTarget->getColorTexture(); }
    Simulation::Data::Layers::Layer& layer();
    const Controls& getControls() const { return *controls; }
    // Null once a world has been started.
    const std::shared_ptr<Graphics::Terrain::Collision::UI::Root>& getHandles() const { return root; }
    // The view the preview is drawn with; it follows the terrain camera.
    const PreviewCamera& getCamera() const { return camera; }
    // The camera the player moves the preview with; null without a window.
    const std::shared_ptr<::Controls::TerrainCamera>& getTerrainCamera() const { return terrainCamera; }
    int getStepCount() const { return stepCount; }
    glm::ivec2 getGridSize() const { return gridSize; }

private:
    void makeMeshes();
    void makeTerrainCamera();
    void dragCamera(glm::ivec2 mouse, unsigned buttons);
    void rebuildLayer();
    void startWorld();
    void showSelectionHandles(bool shown);

    Util::ObjectRegistry& registry;
    Graphics::Window* window;
    std::unique_ptr<Simulation::Data::UpdateService> service;
    std::vector<std::shared_ptr<Graphics::Terrain::CollisionMesh>> meshes;
    std::shared_ptr<Graphics::Terrain::CollisionWater> water;
    std::shared_ptr<Graphics::Terrain::Collision::UI::Root> root;
    std::shared_ptr<::Controls::TerrainCamera> terrainCamera;
    PreviewCamera camera;
    std::shared_ptr<Controls> controls;
    Simulation::Worlds::Config::Root worldSettings;
    Kit::gl::FboRef pickTarget, viewTarget;
    bool running = false;
    glm::ivec2 gridSize{16, 32};
    int layerResolution = 1;
    int meshScale = 1;
    int stepCount = 0;
    bool rebuildRequested = true;
    bool handlesShown = true;
};

// The compass direction (0 to 7) nearest to a yaw in radians.
int compassDirection(float yaw);
// Whether a camera pitched this steeply counts as looking straight down.
bool looksTopDown(float pitch);

} // namespace Games::Components::Sandbox::Collision
