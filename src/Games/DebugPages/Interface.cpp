#include "Games/DebugPages/Interface.h"

#include "Display/Manager.h"
#include "Games/Components/DebugGraph/Manager.h"
#include "Games/Runner.h"
#include "Games/DebugPages/Biomes.h"
#include "Games/DebugPages/Display.h"
#include "Games/DebugPages/Export.h"
#include "Games/DebugPages/Generator.h"
#include "Games/DebugPages/Memory.h"
#include "Games/DebugPages/Misc.h"
#include "Games/DebugPages/Objects.h"
#include "Games/DebugPages/Performance.h"
#include "Games/DebugPages/Scenario.h"
#include "Games/DebugPages/Services.h"
#include "Games/DebugPages/SimulationSettings.h"
#include "Games/DebugPages/World.h"
#include "Simulation/Objects/Manager.h"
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
    Games::Runner* application = Games::Runner::get();
    Games::Components::DebugGraph::Manager* debugGraph = nullptr;
    for (auto it = components.begin(); it != components.end() && !debugGraph; ++it)
        debugGraph = dynamic_cast<Games::Components::DebugGraph::Manager*>(it->get());
    auto* display = registry.find<::Display::Manager>();
    auto* world = registry.find<Simulation::Worlds::World>();
    if (display && debugGraph)
        addPage(std::make_unique<Display>(*this, *display, *debugGraph));
    if (display && world && world->objects)
        addPage(std::make_unique<Objects>(*this, *world->objects, [display] { return display->objects.get(); }));
    if (world) {
        if (application) {
            addPage(std::make_unique<Scenario>(*this, *application, registry, *world));
            addPage(std::make_unique<Generator>(*this, *application, *world));
            if (Util::Config::instance().getBool("secret_export_enabled", false))
                addPage(std::make_unique<Export>(*this, *world, *application));
        }
        addPage(std::make_unique<World>(*this, *world));
        addPage(std::make_unique<Biomes>(*this, *world));
    }
    addPage(std::make_unique<Performance>(*this));
    addPage(std::make_unique<Memory>(*this, world, world ? world->objects.get() : nullptr));
    addPage(std::make_unique<Misc>(*this, registry));
    addPage(std::make_unique<SimulationSettings>(*this));
    addPage(std::make_unique<Services>(*this));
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
