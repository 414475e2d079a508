/*
 * Draws a message box in the middle of the window. Its size is known only after layout, so each
 * draw centres with the size measured by the previous one and stores the new size for the next.
 * The Close button is centred the same way, from its own last measured size.
 */
#include "Graphics/GUI/Interfaces/Alert.h"

#include "Graphics/GUI/Components/ScopedFont.h"
#include "Graphics/GUI/Components/ScopedWindow.h"
#include "Graphics/GUI/ImGui/Helpers.h"
#include "Graphics/GUI/ImGui/Scoped.h"

#include <cmath>

namespace Graphics::GUI::Interfaces {

Alert::Alert(std::string name) : windowName(std::move(name)) {}

ImVec2& Alert::lastAlertSize() {
    // This serves until an alert has been drawn: in a 1280 by 720 window it puts the first at
    // (440, 260).
    static ImVec2 size{400, 200};
    return size;
}

void Alert::draw(const glm::ivec2& size, const Simulation::Data::TimeElapsed&) {
    // An owner may draw it from a frame the developer windows have not opened
    // (an export's capture frames); it waits for the next one that is.
    if (!ImGui::WithinFrame())
        return;
    ImVec2& last = lastAlertSize();
    ImGui::SetNextWindowSize(ImVec2(-1, -1), ImGuiCond_Always);
    ImGui::SetNextWindowPos(ImVec2(float(size.x) * 0.5f - std::trunc(last.x * 0.5f),
                                   float(size.y) * 0.5f - std::trunc(last.y * 0.5f)),
                            ImGuiCond_Always, ImVec2(0, 0));
    ImGui::ScopedWindowPadding padding(ImVec2(12, 12));
    Components::ScopedWindow window(windowName.c_str(), nullptr,
                                    ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                        ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoScrollbar |
                                        ImGuiWindowFlags_NoScrollWithMouse);
    Components::ScopedFontMedium font;
    ImGui::TextUnformatted(message.c_str());
    ImGui::SetCursorPosX(last.x * 0.5f - closeButtonSize.x * 0.5f);
    // Hiding takes effect from the next frame; this one is still drawn to its end.
    if (ImGui::Button("Close"))
        setVisible(false);
    closeButtonSize = ImGui::GetItemRectSize();
    last = ImGui::GetWindowSize();
}

} // namespace Graphics::GUI::Interfaces
