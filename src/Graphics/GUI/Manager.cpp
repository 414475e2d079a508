/*
 * Owns the named developer windows and draws them inside a Dear ImGui frame that is already open.
 * A draw selects the context, sets the shared style, passes the frame rate on and then walks the
 * windows.
 */
#include "Graphics/GUI/Manager.h"

#include "Graphics/GUI/CaptureInterface.h"
#include "Graphics/GUI/DebugInterface.h"
#include "Graphics/GUI/ImGui/Context.h"
#include "Graphics/GUI/ImGui/Scoped.h"
#include "Graphics/GUI/Interfaces/FPSInterface.h"
#include "Graphics/GUI/Interfaces/GUITweaker.h"

#include <imgui_internal.h>

namespace Graphics::GUI {

Manager::Manager(ImGui::Context* context) : context(context) {
    interfaces["fps"] = std::make_shared<Interfaces::FPSInterface>();
    interfaces["capture"] = std::make_shared<CaptureInterface>();
    interfaces["debug"] = std::make_shared<DebugInterface>();
    for (auto& [name, interface] : interfaces)
        interface->setVisible(false);
    // The tweaker is a process-wide instance outside the map, so the loop above does not reach it.
    Interfaces::GUITweaker::instance().setVisible(false);
}

Manager::~Manager() = default;

// The figure is Dear ImGui's running average of the frame times the context measures.
void Manager::feedFrameRate() {
    // The map is public, so the entry may have been removed or replaced by another kind of window;
    // either way the figure is simply not passed on.
    const auto found = interfaces.find("fps");
    if (found == interfaces.end())
        return;
    if (auto* fps = dynamic_cast<Interfaces::FPSInterface*>(found->second.get()))
        fps->setFps(ImGui::GetIO().Framerate);
}

void Manager::prepareInterfaces() {
    for (auto& [name, interface] : interfaces)
        interface->prepare();
}

void Manager::draw(const glm::ivec2& size, const Simulation::Data::TimeElapsed& time) {
    (context ? *context : ImGui::Context::instance()).makeCurrent();
    // This has to follow makeCurrent, since it inspects whichever context is current. Without a
    // current window there is nothing to draw into.
    const ImGuiContext* frame = ImGui::GetCurrentContext();
    if (!frame || !frame->CurrentWindow)
        return;
    ImGui::ScopedStyleColor button(ImGuiCol_Button, ImVec4(0.153f, 0.22f, 0.337f, 0.85f));
    ImGui::ScopedStyleColor hovered(ImGuiCol_ButtonHovered, ImVec4(0.26f, 0.59f, 0.98f, 1.0f));
    ImGui::ScopedStyleColor active(ImGuiCol_ButtonActive, ImVec4(0.06f, 0.53f, 0.98f, 1.0f));
    // The scoped colours end with this call, but these fields are written into the context's style
    // and stay set afterwards.
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowMinSize = ImVec2(1, 1);
    style.WindowRounding = 4;
    style.FrameRounding = 4;
    style.ChildRounding = 4;
    style.WindowPadding = ImVec2(0, 0);
    feedFrameRate();
    for (auto& [name, interface] : interfaces)
        interface->drawTree(size, time);
    Interfaces::GUITweaker::instance().drawTree(size, time);
}

} // namespace Graphics::GUI
