#pragma once

#include "AssetRender/MeshInput.h"
#include "Graphics/GUI/Interface.h"
#include "Simulation/Biomes/PlantDefinition.h"

#include <glm/vec2.hpp>

#include <array>

namespace AssetRender {

// A small window laid exactly over one view's sub-image of the shown atlas,
// with a handle per billboard vertex: a clicked handle follows the mouse until
// it is clicked again. Edits go straight into the mesh's views.
class VertexWindow : public Graphics::GUI::Interface {
public:
    struct Vertex {
        glm::vec2 position{0.0f};
        bool selected = false;
    };

    VertexWindow();

    // Hides or shows the editor; the base's own flag stays set so the window
    // keeps receiving its size.
    void setVisible(bool value) override { open = value; }
    bool isOpen() const { return open; }

    void edit(MeshInput* mesh, const Simulation::Biomes::PlantDefinition& definition);
    void loadView(int v);
    void storeView(int v);
    // Follows the mode's pan and zoom; size is the window's (setSize).
    void setView(glm::vec2 viewCentre, float viewZoom, float aspect);
    void draw(const glm::ivec2& windowSize, const Simulation::Data::TimeElapsed& time) override;

    void previousView();
    void nextView();
    void copyToNext();
    // Picks vertex i, or drops it when it was the one picked.
    void toggle(int i);

    glm::vec2 toScreen(glm::vec2 vertex) const;
    glm::vec2 toVertex(glm::vec2 screen) const;

    glm::ivec2 getOrigin() const { return origin; }
    float getCell() const { return cell; }
    int getView() const { return view; }
    glm::ivec2 getViewTopLeft() const { return viewTopLeft; }
    const std::array<Vertex, vertexCount>& getVertices() const { return vertices; }
    MeshInput* getMesh() const { return mesh; }
    void forgetMesh() { mesh = nullptr; }

private:
    void afterViewChange(bool load);

    glm::ivec2 origin{50, 50};
    float cell = 100.0f;
    std::array<Vertex, vertexCount> vertices;
    bool open = true;
    glm::ivec2 viewTopLeft{0};
    MeshInput* mesh = nullptr;
    Simulation::Biomes::PlantDefinition definition;
    int view = 0;
};

} // namespace AssetRender
