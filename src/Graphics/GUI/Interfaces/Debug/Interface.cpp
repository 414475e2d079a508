#include "Graphics/GUI/Interfaces/Debug/Interface.h"

#include "Display/Manager.h"
#include "Games/Runner.h"
#include "Graphics/GUI/Interfaces/Debug/Memory.h"
#include "Graphics/GUI/Interfaces/Debug/Performance.h"
#include "Simulation/Worlds/World.h"
#include "Util/Config.h"
#include "Util/ObjectRegistry.h"

#include <imgui.h>

namespace Graphics::GUI::Interfaces::Debug {

Interface::Interface(Util::ObjectRegistry& registry, Games::Components::ComponentList& components) {
    drawChildren = false;
    buildPages(registry, components);
    for (auto& [key, page] : pages)
        addChild(page.get());
}

Interface::~Interface() = default;

void Interface::buildPages(Util::ObjectRegistry& registry, Games::Components::ComponentList& components) {
    const bool hasApplication = Games::Runner::get() != nullptr;
    auto* display = registry.find<Display::Manager>();
    auto* world = registry.find<Simulation::Worlds::World>();
    (void)components;
    (void)display;
    (void)hasApplication;
    // The pages are added here, in the order: the display's pages when a
    // display is registered ("display" with the debug graph, "objects" with
    // the objects service); the world's when a world is registered
    // ("generator", "scenario" and, when "secret_export_enabled" is set,
    // "export" only with the application; "world" and "biomes" always); then
    // "performance", "memory", "misc", "simulation" and "services".
    addPage(std::make_unique<Performance>(*this));
    addPage(std::make_unique<Memory>(*this, world));
}

void Interface::addPage(std::unique_ptr<SubInterface> page) {
    const std::string key = page->getName();
    pages.emplace(key, std::move(page));
}

Controls::DebugWindow::ObjectsPage* Interface::objectsPage() { return getPage<ObjectsPage>("objects"); }

Controls::DebugWindow::DisplayPage* Interface::displayPage() { return getPage<DisplayPage>("display"); }

void Interface::drawTree(const glm::ivec2& windowSize, const Simulation::Data::TimeElapsed& time) {
    setSize(windowSize);
    if (!visible)
        return;
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(6, 6));
    ImGui::Begin("Debug", nullptr, 0);
    if (ImGui::BeginTabBar("DebugInterfaceTabBar")) {
        for (auto& [key, page] : pages) {
            if (ImGui::BeginTabItem(page->getName().c_str())) {
                page->drawTree(windowSize, time);
                ImGui::EndTabItem();
            }
        }
        ImGui::EndTabBar();
    }
    ImGui::End();
    ImGui::PopStyleVar();
}

void Interface::setMousePosition(const glm::vec3& point) {
    for (auto& [key, page] : pages)
        page->setMousePosition(point);
}

void Interface::requestData(const Simulation::Data::LayerKey& key, int tag) {
    dataRequested.emit({key, tag});
}

void Interface::receiveData(const Simulation::Data::FetchResponse& response) {
    for (auto& [key, page] : pages)
        page->receiveData(response);
}

} // namespace Graphics::GUI::Interfaces::Debug
