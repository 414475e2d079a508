/*
 * Edits the billboard outline of one view at a time over the displayed atlas. The vertices array
 * is a working copy: loadView fills it from the mesh, draw changes it with the mouse, and
 * storeView writes it back on each drawn frame. Without a mesh both do nothing, and the window
 * shows whatever vertices it last held. setView turns the atlas pan and zoom into origin and cell,
 * which toScreen, toVertex and the window's placement depend on.
 */
#include "AssetRender/VertexWindow.h"

#include "Graphics/GUI/Components/ScopedWindow.h"
#include "Graphics/GUI/ImGui/Scoped.h"

#include <fmt/format.h>
#include <imgui.h>

#include <algorithm>

namespace AssetRender {

namespace {

// The outline of the two quads, without the edge they share.
constexpr std::array<std::pair<int, int>, 6> outlineEdges{{{0, 1}, {0, 2}, {1, 3}, {2, 4}, {3, 5}, {4, 5}}};
constexpr float handleHalf = 6.0f;

} // namespace

VertexWindow::VertexWindow() {
    const auto& defaults = defaultViewVertices()[0];
    for (int i = 0; i < vertexCount; ++i)
        vertices[i].position = defaults[i];
}

// Keeps the mesh pointer without owning it, so the mesh must stay at the same address until
// another edit or forgetMesh. The plant definition is copied.
void VertexWindow::edit(MeshInput* editedMesh, const Simulation::Biomes::PlantDefinition& plant) {
    mesh = editedMesh;
    definition = plant;
    view = 0;
    loadView(0);
    viewTopLeft = glm::ivec2(definition.bitmapPositions[0].topLeft);
}

// Loading also drops the picked handle, so a handle never stays attached to the mouse across a
// change of view.
void VertexWindow::loadView(int v) {
    if (!mesh)
        return;
    for (int i = 0; i < vertexCount; ++i)
        vertices[i] = {mesh->views[v][i], false};
}

void VertexWindow::storeView(int v) {
    if (!mesh)
        return;
    for (int i = 0; i < vertexCount; ++i)
        mesh->views[v][i] = vertices[i].position;
}

void VertexWindow::setView(glm::vec2 c, float z, float a) {
    const glm::vec2 windowSize(size);
    // z is the atlas height visible in the window: with a window 1080 high and z = 2160, 256 atlas
    // pixels cover 128 screen pixels.
    cell = windowSize.y * 256.0f / z;
    const int px = int(((float(viewTopLeft.x) - c.x) / (z * a) + 0.5f) * windowSize.x);
    const int py = int(((float(viewTopLeft.y) - c.y) / z + 0.5f) * windowSize.y);
    // Half a cell up and left of the view's corner. The window is two cells wide, so vertices from
    // -0.5 to 1.5 fall inside it.
    origin = {int(float(px) - cell / 2), int(float(py) - cell / 2)};
}

glm::vec2 VertexWindow::toScreen(glm::vec2 vertex) const {
    // The 0.5 undoes the half-cell shift of origin, so vertex (0, 0) lands on the view's top-left
    // corner. toVertex is the exact inverse and must change with it.
    return glm::vec2(origin) + cell * (glm::vec2(0.5f) + vertex);
}

glm::vec2 VertexWindow::toVertex(glm::vec2 screen) const {
    return ((screen - glm::vec2(origin)) - cell * glm::vec2(0.5f)) / cell;
}

void VertexWindow::toggle(int i) {
    // The old state is read before the loop clears every flag, which leaves at most one vertex
    // picked.
    const bool was = vertices[i].selected;
    for (auto& vertex : vertices)
        vertex.selected = false;
    vertices[i].selected = !was;
}

void VertexWindow::previousView() {
    // Stops at the first view: from 0, -1 % 36 is -1, which the clamp brings back to 0. nextView
    // does wrap, from 35 to 0.
    view = std::clamp((view - 1) % viewCount, 0, viewCount - 1);
    afterViewChange(true);
}

void VertexWindow::nextView() {
    view = (view + 1) % viewCount;
    afterViewChange(true);
}

void VertexWindow::copyToNext() {
    view = (view + 1) % viewCount;
    // The index has already moved on, so the current outline overwrites the next view's. Passing
    // false then keeps the working copy instead of reloading it.
    storeView(view);
    afterViewChange(false);
}

void VertexWindow::afterViewChange(bool load) {
    if (!mesh)
        return;
    if (load)
        loadView(view);
    viewTopLeft = glm::ivec2(definition.bitmapPositions[view].topLeft);
}

void VertexWindow::draw(const glm::ivec2&, const Simulation::Data::TimeElapsed&) {
    if (!open)
        return;
    ImGui::SetNextWindowPos(ImVec2(float(origin.x), float(origin.y)), ImGuiCond_Always, ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(2 * cell, 2 * cell), ImGuiCond_Always);
    ImGui::ScopedStyleColor background(ImGuiCol_WindowBg, ImVec4(0.4f, 0.4f, 0.4f, 0.4f));
    Graphics::GUI::Components::ScopedWindow window("vertex_window", &open);
    ImDrawList* drawList = ImGui::GetWindowDrawList();
    for (int i = 0; i < vertexCount; ++i) {
        const glm::vec2 s = toScreen(vertices[i].position);
        ImGui::SetCursorScreenPos(ImVec2(s.x - handleHalf, s.y - handleHalf));
        // The handles all have an empty label, so the pushed id is what tells them apart.
        ImGui::PushID(fmt::format("vertex_{}", i).c_str());
        const bool clicked = ImGui::Selectable("", vertices[i].selected, 0, ImVec2(12, 12));
        if (clicked || (ImGui::IsMouseClicked(ImGuiMouseButton_Left) && ImGui::IsItemHovered()))
            toggle(i);
        if (vertices[i].selected) {
            const ImVec2 mouse = ImGui::GetMousePos();
            vertices[i].position = toVertex({mouse.x, mouse.y});
        }
        ImGui::PopID();
        drawList->AddRect(ImVec2(s.x - handleHalf, s.y - handleHalf), ImVec2(s.x + handleHalf, s.y + handleHalf),
                          IM_COL32(255, 255, 255, 255));
    }
    for (const auto& [a, b] : outlineEdges) {
        const glm::vec2 from = toScreen(vertices[a].position), to = toScreen(vertices[b].position);
        drawList->AddLine(ImVec2(from.x, from.y), ImVec2(to.x, to.y), IM_COL32(0, 128, 255, 255), 1.0f);
    }
    // Must come before the buttons: they change view, and storing afterwards would put this
    // outline under the wrong index.
    storeView(view);
    ImGui::SetCursorPosY(ImGui::GetWindowHeight() - 30);
    if (ImGui::Button("Previous View"))
        previousView();
    ImGui::SameLine();
    if (ImGui::Button("Next View"))
        nextView();
    ImGui::SameLine();
    if (ImGui::Button("Copy to Next"))
        copyToNext();
}

} // namespace AssetRender
