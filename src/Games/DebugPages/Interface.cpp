/*
 * Assembles the debug window from whatever the running mode offers, draws its pages as tabs and
 * passes data between them and the rest of the program. Construction first fills the separate
 * information window, then builds the pages, then registers them as children. The page map owns
 * the pages, while the child list gets plain pointers to them. Drawing reaches only the open tab,
 * but the cursor position and fetched data go to every page, so a page in a closed tab stays up to
 * date.
 */
#include "Games/DebugPages/Interface.h"

#include "Display/Manager.h"
#include "Games/Components/DebugGraph/Manager.h"
#include "Games/Runner.h"
#include "Graphics/GUI/DebugInterface.h"
#include "Graphics/GUI/Manager.h"
#include "Graphics/Window.h"
#include "Games/DebugPages/Biomes.h"
#include "Games/DebugPages/DebugTree.h"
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
    // The pages are registered as children below, but they are drawn inside their tabs, so the
    // base class must not draw them a second time.
    drawChildren = false;
    fillInformation(registry);
    // The information window must already be filled here, because the display page receives the
    // pointer found by that step, or null when there was none.
    buildPages(registry, components, information.lock().get());
    for (auto& [key, page] : pages)
        addChild(page.get());
}

// The information window belongs to the game window and outlives this one;
// it goes back to showing nothing rather than a tree of what is gone. A
// newer window that filled it since (a play mode set up again builds its
// window before the old one goes) keeps its tree.
Interface::~Interface() {
    // The weak pointer yields null if the window was never found or is already gone, and then
    // there is nothing to reset.
    const auto window = std::dynamic_pointer_cast<DebugInterface>(information.lock());
    if (!window)
        return;
    // The tree is recognised by identity: the root must have exactly one child and that child must
    // refer to the tree this object made.
    const auto& shown = window->root.children;
    if (shown.size() == 1 && shown.front().target.lock() == informationTree)
        window->root = Util::DebugInfo::group("nothing");
}

// Each early return leaves `information` empty, which tells both the destructor and the display
// page that there is no such window.
void Interface::fillInformation(Util::ObjectRegistry& registry) {
    auto* gameWindow = registry.find<Graphics::Window>();
    const auto manager = gameWindow ? gameWindow->getGUIManager() : nullptr;
    if (!manager)
        return;
    const auto found = manager->interfaces.find("debug");
    if (found == manager->interfaces.end())
        return;
    auto window = std::dynamic_pointer_cast<DebugInterface>(found->second);
    if (!window)
        return;
    auto* world = registry.find<Simulation::Worlds::World>();
    auto* display = registry.find<::Display::Manager>();
    // The tree accepts a missing world or display as null, so it is built even when the mode has
    // only one of them or neither.
    informationTree = std::make_shared<DebugTree>(world ? world->updateService.get() : nullptr,
                                                  display ? &display->layersByName : nullptr);
    window->root = Util::DebugInfo::group("", {Util::DebugInfo::reference("", informationTree)});
    information = window;
}

void Interface::buildPages(Util::ObjectRegistry& registry, Games::Components::ComponentList& components,
                           GUI::Interface* informationWindow) {
    // The order of the calls below does not set the order of the tabs, since the map sorts them by
    // key. It matters only if two pages share a key.
    Games::Runner* application = Games::Runner::get();
    Games::Components::DebugGraph::Manager* debugGraph = nullptr;
    // Components are told apart by their dynamic type, and the loop stops at the first debug
    // graph.
    for (auto it = components.begin(); it != components.end() && !debugGraph; ++it)
        debugGraph = dynamic_cast<Games::Components::DebugGraph::Manager*>(it->get());
    auto* display = registry.find<::Display::Manager>();
    auto* world = registry.find<Simulation::Worlds::World>();
    if (display && debugGraph)
        addPage(std::make_unique<Display>(*this, *display, *debugGraph, informationWindow));
    // The page gets a function rather than a pointer, so the display's objects are looked up at
    // each call and a replaced set is picked up.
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
    // These pages are added in every mode; the memory page is given null for a missing world or
    // object manager.
    addPage(std::make_unique<Performance>(*this));
    addPage(std::make_unique<Memory>(*this, world, world ? world->objects.get() : nullptr));
    addPage(std::make_unique<Misc>(*this, registry));
    addPage(std::make_unique<SimulationSettings>(*this));
    addPage(std::make_unique<Services>(*this));
}

void Interface::addPage(std::unique_ptr<SubInterface> page) {
    // The key is copied out before the pointer is moved, because the page cannot be reached
    // through `page` afterwards.
    const std::string key = page->getName();
    pages.emplace(key, std::move(page));
}

// Callers must be ready for null, since the page exists only when the mode has both a display and
// a world with objects.
Controls::DebugWindow::ObjectsPage* Interface::objectsPage() { return getPage<ObjectsPage>("objects"); }

Controls::DebugWindow::DisplayPage* Interface::displayPage() { return getPage<DisplayPage>("display"); }

void Interface::drawTree(const glm::ivec2& windowSize, const Simulation::Data::TimeElapsed& time) {
    // The size is taken over before the visibility test, so it is current even while the window is
    // hidden.
    setSize(windowSize);
    if (!visible)
        return;
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(6, 6));
    ImGui::Begin("Debug", nullptr, 0);
    // ImGui wants the closing calls for the tab bar and a tab item only when their opening calls
    // returned true, whereas `End` and `PopStyleVar` must run in every case.
    if (ImGui::BeginTabBar("DebugInterfaceTabBar")) {
        for (auto& [key, page] : pages) {
            // This is true only for the selected tab, so the other pages do no drawing work.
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

// A response is not routed to the page that asked: every page sees it and has to tell by its
// contents whether it is meant for it.
void Interface::receiveData(const Simulation::Data::FetchResponse& response) {
    for (auto& [key, page] : pages)
        page->receiveData(response);
}

} // namespace Graphics::GUI::Interfaces::Debug
