#include "Games/Components/Sandbox/Component.h"

#include "Games/Components/GameData.h"
#include "Games/Controller.h"
#include "Graphics/GUI/DHNoesis/Localisation.h"
#include "Graphics/GUI/DHNoesis/Manager.h"
#include "Graphics/Window.h"
#include "Simulation/Worlds/Config/Root.h"
#include "Simulation/Worlds/Generators/Generator.h"
#include "Simulation/Worlds/Serialisation/Generator.h"
#include "Simulation/Worlds/Serialisation/SaveFile.h"
#include "Simulation/Worlds/World.h"
#include "Util/Config.h"

namespace Games::Components::Sandbox {

namespace {

std::string translate(const char* key) { return Graphics::GUI::DHNoesis::Localisation::instance().translate(key); }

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
        for (WorldList* list : {data.getLoadData(), data.getSampleData()}) {
            list->read();
            list->loadRequested.connect(
                *this, [this, list](const std::filesystem::path& path) { loadWorld(path, *list); });
        }
        view->startGameClicked.connect(*this, [this](const bool&) { startNewMap(); });
        view->backClicked.connect(*this, [this](const bool&) { leave(); });
    }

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
    options.setErrorMessage("");
    const auto settings = options.getMapData()->newMapSettings();
    // A size the list does not hold starts nothing.
    if (!settings)
        return;
    try {
        collision->startGame(*settings);
    } catch (const Simulation::Worlds::Generators::WorldOutOfMemoryException&) {
        options.setErrorMessage(translate("map_out_of_memory"));
    } catch (const std::exception& error) {
        // A generator or GL failure is no memory shortage: say what it was.
        options.setErrorMessage(error.what());
    }
}

void Component::loadSample(const std::string& name) {
    GUIView* view = page->page;
    if (!view)
        return;
    WorldList& samples = *view->getData().getSampleData();
    // A name is a file of the samples folder, never a path out of it.
    if (name.empty() || std::filesystem::path(name).filename().string() != name || name == "..") {
        samples.setErrorMessage(translate("load_error_invalid_file"));
        return;
    }
    loadWorld(samples.getFolder() / (name + ".dhs"), samples);
}

void Component::loadWorld(const std::filesystem::path& path, WorldList& list) {
    list.setErrorMessage("");
    try {
        Simulation::Worlds::Serialisation::SaveFile file = Simulation::Worlds::Serialisation::load(path);
        Simulation::Worlds::Serialisation::Generator generator(std::move(file.world));
        auto data = std::make_shared<GameData>();
        data->world = generator.createWorld();
        switchTo(registry, "default", data);
    } catch (const Simulation::Worlds::Generators::WorldOutOfMemoryException&) {
        list.setErrorMessage(translate("map_out_of_memory"));
    } catch (const std::exception&) {
        list.setErrorMessage(translate("load_error_invalid_file"));
    }
}

} // namespace Games::Components::Sandbox
