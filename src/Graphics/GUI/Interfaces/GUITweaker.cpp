/*
 * Collects pointers to float pairs in one shared registry, and each draw turns them into drag
 * fields that write straight through those pointers.
 */
#include "Graphics/GUI/Interfaces/GUITweaker.h"

#include <imgui.h>

namespace Graphics::GUI::Interfaces {

GUITweaker& GUITweaker::instance() {
    static GUITweaker tweaker;
    return tweaker;
}

void GUITweaker::add(const std::string& group, const std::string& label, float* values) {
    registry[group].push_back({label, values});
}

void GUITweaker::draw(const glm::ivec2&, const Simulation::Data::TimeElapsed&) {
    ImGui::Begin("GUI Tweaker", nullptr, 0);
    for (auto& [group, entries] : registry) {
        if (!ImGui::TreeNode(group.c_str()))
            continue;
        for (Entry& entry : entries)
            ImGui::DragFloat2(entry.label.c_str(), entry.values, 1.0f, 0.0f, 0.0f, "%.f");
        ImGui::TreePop();
    }
    // Closed groups are dropped too, so callers enter their values again for each draw and no
    // pointer is kept past it.
    registry.clear();
    ImGui::End();
}

} // namespace Graphics::GUI::Interfaces
