#pragma once

#include "Games/Components/Sandbox/Collision/Plate.h"
#include "Games/Components/Sandbox/Collision/PreviewCamera.h"
#include "Graphics/Terrain/Collision/UI/Root.h"
#include "Util/Signal.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <memory>

namespace Games::Components::Sandbox::Collision {

// The handles on the sandbox plane and what they change: the two plates'
// size, place and velocity, and the square the world will be made from.
class Controls {
public:
    static constexpr float velocityScale = 1.2f;
    // Plates and selection stay inside this many units of the origin.
    static constexpr float reach = 20.0f;

    Controls(const PreviewCamera& camera, std::shared_ptr<Graphics::Terrain::Collision::UI::Root> root,
             glm::ivec2 gridSize);

    // Keeps the handle (none for null) and where the mouse went down.
    void select(std::shared_ptr<Graphics::Terrain::Collision::UI::Element> handle, glm::ivec2 mouse);
    // Moves the selected handle by the mouse's move across the plane; the
    // view size turns pixels into image positions.
    void drag(glm::ivec2 mouse, glm::ivec2 viewSize);
    // Moves the selected handle by a step on the plane (x, z) and passes the
    // change on.
    void moveSelected(glm::vec2 delta);
    // Handle values into the plates and the selection.
    void applyHandles();
    // Plates and selection back into the handles' places, values and bounds.
    void layoutHandles();

    const Plates& getPlates() const { return plates; }
    // x0, z0, x1, z1 on the sandbox plane.
    const glm::vec4& getSelection() const { return selection; }
    const std::shared_ptr<Graphics::Terrain::Collision::UI::Element>& getSelected() const { return selected; }

    Util::Signal<bool> platesChanged;

private:
    glm::vec3 groundPoint(glm::ivec2 mouse, glm::ivec2 viewSize) const;
    void applyPlate(size_t index);
    void layoutPlate(size_t index);

    const PreviewCamera& camera;
    std::shared_ptr<Graphics::Terrain::Collision::UI::Root> root;
    std::shared_ptr<Graphics::Terrain::Collision::UI::Element> selected;
    glm::ivec2 lastMouse{0};
    Plates plates;
    glm::vec4 selection{-5.0f, -5.0f, 5.0f, 5.0f};
    glm::ivec2 gridSize;
};

} // namespace Games::Components::Sandbox::Collision
