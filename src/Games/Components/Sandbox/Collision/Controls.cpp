/*
 * Turns mouse drags into changes of the plates and the selection. A drag becomes a step on the
 * ground plane, which moves the selected handle; applyHandles() then reads all handles into the
 * plates and selection, and layoutHandles() writes the results back as handle places and limits.
 * That order matters, because applying may clamp or round what the handle asked for.
 */
#include "Games/Components/Sandbox/Collision/Controls.h"

#include "Graphics/Terrain/Collision/UI/SelectionArea.h"

#include <glm/common.hpp>

#include <utility>

namespace Games::Components::Sandbox::Collision {

namespace {

using Graphics::Terrain::Collision::UI::Element;

// The centre of a plate kept so that its edges stay within reach.
glm::vec2 clampedCentre(const Plate& plate, glm::vec2 centre) {
    // A plate 16 wide may have its centre from -12 to 12. The plate must not be wider than twice
    // the reach, or the lower bound would exceed the upper.
    const float halfWidth = float(plate.width) / 2.0f, halfHeight = float(plate.height) / 2.0f;
    return {glm::clamp(centre.x, halfWidth - Controls::reach, Controls::reach - halfWidth),
            glm::clamp(centre.y, halfHeight - Controls::reach, Controls::reach - halfHeight)};
}

} // namespace

Controls::Controls(const PreviewCamera& camera, std::shared_ptr<Graphics::Terrain::Collision::UI::Root> root,
                   glm::ivec2 gridSize)
    : camera(camera), root(std::move(root)), plates(initialPlates(gridSize)), gridSize(gridSize) {
    // Must match the initial selection, 10 units across, because layoutHandles() never sets this
    // value and applyHandles() derives the selection from it. The parameter root has been moved
    // from, hence this->.
    this->root->selectionResize->position = glm::vec2(10.0f);
    layoutHandles();
}

void Controls::select(std::shared_ptr<Element> handle, glm::ivec2 mouse) {
    selected = std::move(handle);
    lastMouse = mouse;
}

glm::vec3 Controls::groundPoint(glm::ivec2 mouse, glm::ivec2 viewSize) const {
    // At least one pixel, so an empty view does not divide by zero. Image positions count upwards:
    // in a 200 by 100 view the mouse at (50, 25) becomes (0.25, 0.75).
    const glm::vec2 size = glm::max(glm::vec2(viewSize), glm::vec2(1.0f));
    return camera.pointOnPlane({float(mouse.x) / size.x, 1.0f - float(mouse.y) / size.y});
}

void Controls::drag(glm::ivec2 mouse, glm::ivec2 viewSize) {
    if (!selected)
        return;
    const glm::vec3 from = groundPoint(lastMouse, viewSize), to = groundPoint(mouse, viewSize);
    // Each drag must measure only its own step, or earlier movement would be added again.
    lastMouse = mouse;
    moveSelected({to.x - from.x, to.z - from.z});
}

void Controls::moveSelected(glm::vec2 delta) {
    if (!selected)
        return;
    selected->moveBy(delta);
    applyHandles();
    layoutHandles();
    if (selected->reportsChanges)
        platesChanged.emit(true);
}

void Controls::applyPlate(size_t index) {
    Plate& plate = plates[index];
    Element& positioner = *root->positioners[index];
    // The positioner holds an offset from the plate's centre. It is folded into the centre and
    // then zeroed, otherwise the next applyHandles() would add it again.
    if (positioner.position != glm::vec2(0.0f)) {
        const glm::vec2 centre = clampedCentre(plate, glm::vec2(plate.cx, plate.cz) + positioner.position);
        plate.cx = centre.x;
        plate.cz = centre.y;
        plate.cy = 0.0f;
        positioner.position = glm::vec2(0.0f);
    }
    plate.width = int(root->horizontalResizers[index]->position.x);
    // The far edge is inclusive: x0 = -8 and a width of 16 give x1 = 7.
    plate.x1 = plate.x0 + plate.width - 1;
    plate.height = int(root->verticalResizers[index]->position.y);
    plate.y1 = plate.y0 + plate.height - 1;
    plate.vx = root->arrows[index]->position.x * velocityScale;
    plate.vz = root->arrows[index]->position.y * velocityScale;
}

void Controls::applyHandles() {
    for (size_t index = 0; index < plates.size(); ++index)
        applyPlate(index);
    // Here the handle's position is the centre itself and is not zeroed: centre (3, 2) and size
    // (10, 10) give -2, -3, 8, 7.
    const glm::vec2 centre = root->selectionArea->position;
    const glm::vec2 half = root->selectionResize->position / 2.0f;
    selection = {centre.x - half.x, centre.y - half.y, centre.x + half.x, centre.y + half.y};
}

void Controls::layoutPlate(size_t index) {
    const Plate& plate = plates[index];
    const glm::vec2 centre = clampedCentre(plate, {plate.cx, plate.cz});

    Element& positioner = *root->positioners[index];
    positioner.setLimits({-reach, -reach, reach, reach});
    positioner.base = centre;

    Element& width = *root->horizontalResizers[index];
    width.base = centre;
    width.position = {float(plate.width), 0.0f};
    // Equal limits of 0 on the other axis keep the handle on its own line.
    width.setLimits({4.0f, 0.0f, float(gridSize.x), 0.0f});

    Element& depth = *root->verticalResizers[index];
    depth.base = centre;
    depth.position = {0.0f, float(plate.height)};
    // With a grid 32 deep each plate may be 15 deep, so both together leave two cells free.
    depth.setLimits({0.0f, 4.0f, 0.0f, float((gridSize.y - 2) / 2)});

    // Each plate may only head towards the other.
    Element& arrow = *root->arrows[index];
    arrow.base = centre;
    arrow.position = {plate.vx / velocityScale, plate.vz / velocityScale};
    arrow.setLimits(index == 0 ? Kit::Rectf(-5.0f, 1.0f, 5.0f, 5.0f) : Kit::Rectf(-5.0f, -5.0f, 5.0f, -1.0f));
}

void Controls::layoutHandles() {
    for (size_t index = 0; index < plates.size(); ++index)
        layoutPlate(index);
    const glm::vec2 centre{(selection.x + selection.z) / 2.0f, (selection.y + selection.w) / 2.0f};
    const glm::vec2 size{selection.z - selection.x, selection.w - selection.y};
    Element& resize = *root->selectionResize;
    resize.setLimits({5.0f, 5.0f, 25.0f, 25.0f});
    resize.base = centre;
    auto& area = static_cast<Graphics::Terrain::Collision::UI::SelectionArea&>(*root->selectionArea);
    // The larger the area, the less it may move: 10 units across allows -15 to 15, and 25 allows
    // -7.5 to 7.5.
    area.setLimits({size.x / 2.0f - reach, size.y / 2.0f - reach, reach - size.x / 2.0f, reach - size.y / 2.0f});
    area.base = centre;
    area.areaSize = size;
}

} // namespace Games::Components::Sandbox::Collision
