#pragma once

#include "AssetRender/Config.h"
#include "AssetRender/Image.h"
#include "AssetRender/VertexWindow.h"
#include "Games/Game.h"
#include "Platform/Kit/Events.h"
#include "Platform/Kit/gl/Fbo.h"
#include "Simulation/Biomes/PlantDefinition.h"

#include <glm/vec2.hpp>

#include <memory>
#include <string>
#include <vector>

namespace AssetRender {

// The developer mode that renders the plant billboards: one file's atlas in a
// pannable, zoomable view, the "Setup" window to edit the meshes, and the
// packed atlases and plant list written for the game on request.
class Game : public Games::Game {
public:
    explicit Game(Games::Controller& controller);
    ~Game() override;

    void setup(Kit::WindowRef appWindow, std::shared_ptr<Games::SharedData> sharedData) override;
    void draw() override;

    // Rebuilds the image tree of the selected file in the selected mode.
    void render();
    // Writes file n's two atlases under "assets/images" of the current folder.
    std::vector<Simulation::Biomes::PlantDefinition> renderToFile(int n);
    // Every file's atlases, then the plant list for the game.
    void renderAllToFiles();
    void drawSetupWindow();

    bool onMouseDown(Kit::MouseEvent& event);
    bool onMouseDrag(Kit::MouseEvent& event);
    bool onMouseWheel(Kit::MouseEvent& event);

    std::unique_ptr<Image> image;
    Config config;
    int renderMode = 0;
    Kit::gl::FboRef renderedImage;
    bool needsRender = true;
    std::string configFileName = "asset_renderer.nbt";
    int fileIndex = 0;
    glm::ivec2 lastMousePosition{0};
    glm::vec2 viewCentre{512.0f, 512.0f};
    float viewZoom = 1024.0f;
    VertexWindow vertexWindow;

private:
    std::filesystem::path configPath() const;
    void drawRenderedImage();
    // True when a field changed or the mesh list did.
    bool drawMeshInputs();
    bool drawMesh(MeshInput& mesh, int n, bool& remove);
    void openVertexEditor(MeshInput& mesh, int n);
};

} // namespace AssetRender
