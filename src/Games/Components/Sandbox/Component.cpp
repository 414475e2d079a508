/*
 * Builds the sandbox page with its collision preview, importer and two load lists, and turns
 * clicks into a mode switch, a new map or a sample load. The importer is made before the page,
 * whose view data is handed the importer's data; the lists come last, as they are given parts of
 * that view data. Teardown runs the other way. If the page has no view, the lists stay null and
 * startNewMap() does nothing.
 */
#include "Games/Components/Sandbox/Component.h"

#include "Games/Controller.h"
#include "Graphics/GUI/DHNoesis/Localisation.h"
#include "Graphics/GUI/DHNoesis/Manager.h"
#include "Graphics/Window.h"
#include "Simulation/Worlds/Config/Root.h"
#include "Simulation/Worlds/Generators/Generator.h"
#include "Util/Config.h"

namespace Games::Components::Sandbox {

namespace {

std::string translate(const char* key) { return Graphics::GUI::DHNoesis::Localisation::instance().translate(key); }

// Asks the controller for the mode with no delay; `data` goes along with the request and is null
// when leave() calls.
void switchTo(Util::ObjectRegistry& registry, const char* mode, std::shared_ptr<SharedData> data) {
    registry.get<Controller>().request(Controller::requestSwitch,
                                       SwitchRequest{std::move(data), mode, Util::Time::fromSeconds(0)});
}

} // namespace

Component::Component(Util::ObjectRegistry& registry) : registry(registry) {
    auto& manager = registry.get<Graphics::GUI::DHNoesis::Manager>();
    registry.add<Component>(this);

    collision = std::make_unique<Collision::Component>(registry);
    addChild(collision.get());
    import = std::make_unique<HeightmapImport::Component>(registry);
    addChild(import.get());

    page = std::make_unique<Graphics::GUI::DHNoesis::InterfaceTemplate<GUIView>>(manager, "widgets/sandbox/Page.xaml",
                                                                                  registry);
    page->coverWindow();
    page->visible = false;
    addChild(page.get());

    if (GUIView* view = page->page) {
        GUIData& data = view->getData();
        data.setImportData(&import->getData());
        saves = std::make_unique<Serialisation::Load::LoadManager>(registry, *data.getLoadData(),
                                                                   Util::Config::savesPath());
        addChild(saves.get());
        saves->refresh();
        samples = std::make_unique<Serialisation::Load::LoadManager>(registry, *data.getSampleData(), samplesFolder());
        samples->translateTitles = true;
        addChild(samples.get());
        samples->refresh();
        view->startGameClicked.connect(*this, [this](const bool&) { startNewMap(); });
        view->backClicked.connect(*this, [this](const bool&) { leave(); });
    }

    // A separate listener holds the Escape link, so the destructor can end it ahead of everything
    // else. With no window registered, Escape is not handled here.
    if (auto* window = registry.find<Graphics::Window>()) {
        escapeConnection = std::make_unique<Util::Listener>();
        window->getInput().escape.connect(*escapeConnection, [this](const bool&) {
            leave();
            return true;
        });
    }
}

Component::~Component() {
    escapeConnection.reset();
    // The lists fill the page's view models: they go before the page.
    for (auto* list : {&samples, &saves}) {
        // Unhooked while the object still exists, as addChild() was given a bare pointer that
        // would otherwise dangle. The page, importer and preview below go the same way.
        removeChild(list->get());
        list->reset();
    }
    removeChild(page.get());
    page.reset();
    removeChild(import.get());
    import.reset();
    removeChild(collision.get());
    collision.reset();
}

void Component::setVisible(bool value) {
    page->visible = value;
    if (GUIView* view = page->page)
        view->SetVisibility(value ? Xaml::Visibility::Visible : Xaml::Visibility::Hidden);
    Games::Components::Component::setVisible(value);
}

void Component::leave() { switchTo(registry, "startup", nullptr); }

void Component::startNewMap() {
    GUIView* view = page->page;
    if (!view)
        return;
    CollisionGUIData& options = *view->getData().getCollision();
    // Cleared first, so the message of an earlier failed start does not outlast a new attempt.
    options.setErrorMessage("");
    const auto settings = options.getMapData()->newMapSettings();
    // A size the list does not hold starts nothing.
    if (!settings)
        return;
    // Handlers are tried in order, so the two world exceptions must stand ahead of std::exception
    // if it is their base.
    try {
        collision->startGame(*settings);
    } catch (const Simulation::Worlds::Generators::WorldTooLargeException& error) {
        options.setErrorMessage(error.what());
    } catch (const Simulation::Worlds::Generators::WorldOutOfMemoryException&) {
        options.setErrorMessage(translate("map_out_of_memory"));
    } catch (const std::exception& error) {
        // A generator or GL failure is no memory shortage: say what it was.
        options.setErrorMessage(error.what());
    }
}

std::filesystem::path Component::samplesFolder() { return Util::Config::assetsPath() / "samples"; }

void Component::loadSample(const std::string& name) {
    // The sample list is made only when the page has a view, so past this test page->page can be
    // used unchecked.
    if (!samples)
        return;
    // A name is a file of the samples folder, never a path out of it.
    if (name.empty() || std::filesystem::path(name).filename().string() != name || name == "..") {
        // Reached for an empty name, for "a/b", whose file name part is just "b", and for "..",
        // which equals its own file name part and so needs a separate test.
        page->page->getData().getSampleData()->setErrorMessage(translate("load_error_invalid_file"));
        return;
    }
    samples->load(samplesFolder() / (name + ".dhs"));
}

} // namespace Games::Components::Sandbox
