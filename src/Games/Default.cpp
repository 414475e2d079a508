#include "Games/Default.h"

#include "Games/Components/Serialisation/DisplaySceneSource.h"

#include "Analytics/Send.h"
#include "Controls/Control.h"
#include "Controls/Debug.h"
#include "Controls/World.h"
#include "Display/HeightCache.h"
#include "Display/Manager.h"
#include "Games/Components/Camera/Component.h"
#include "Games/Components/DebugGraph/Manager.h"
#include "Games/Components/Framerate.h"
#include "Games/Components/GameData.h"
#include "Games/Components/GameUI/Component.h"
#include "Games/Components/GameUI/DisplayCornerMarker.h"
#include "Games/Components/GameUI/Sidebar.h"
#include "Games/Components/GameUI/TemperatureData.h"
#include "Games/Components/LeaveQuestion/Component.h"
#include "Games/Components/PauseMenu/Component.h"
#include "Games/Components/Serialisation/Manager.h"
#include "Games/Components/Settings/Component.h"
#include "Games/Components/SettleScenario/Component.h"
#include "Games/Components/Tutorials/Manager.h"
#include "Graphics/GLState.h"
#include "Games/DebugPages/Interface.h"
#include "Graphics/GUI/DHNoesis/Localisation.h"
#include "Graphics/GUI/DHNoesis/Manager.h"
#include "Graphics/GUI/Manager.h"
#include "Simulation/Worlds/Generators/MachineLimits.h"
#include "Simulation/Biomes/Manager.h"
#include "Simulation/Data/FetchService.h"
#include "Simulation/Objects/Manager.h"
#include "Simulation/Worlds/Config/Root.h"
#include "Simulation/Worlds/Generators/Factory.h"
#include "Simulation/Worlds/Serialisation/Generator.h"
#include "Simulation/Worlds/Serialisation/SaveFile.h"
#include "Simulation/Worlds/World.h"
#include "Tests/ResultSet.h"
#include "Tests/Run.h"
#include "Util/Config.h"

#include <epoxy/gl.h>

#include <filesystem>

namespace Games {

namespace {

// The sky behind the land.
constexpr float skyRed = 136.0f / 255.0f, skyGreen = 231.0f / 255.0f, skyBlue = 247.0f / 255.0f;

// A quick start into "default" always shows a world: the developer's own
// water test save when there is one, else a small island map.
std::shared_ptr<Simulation::Worlds::World> fallbackWorld() {
    namespace Worlds = Simulation::Worlds;
    const auto save = Util::Config::savesPath() / Default::fallbackSaveName;
    if (std::filesystem::exists(save))
        return Worlds::Serialisation::Generator(
                   Worlds::Serialisation::load(save, Worlds::Serialisation::ReadMode::Full,
                                               Worlds::Generators::MachineLimits::ofThisMachine())
                       .world)
            .createWorld();
    Worlds::Config::Root config;
    config.setup.name = "generated";
    const int side = Default::fallbackWorldCells * config.setup.resolution;
    config.setup.dimensions = {side, side};
    auto world = std::make_shared<Worlds::World>();
    Worlds::Generators::Factory::create("islands")->createWorld(*world, config);
    return world;
}

} // namespace

Default::Default(Controller& controller) : Game(controller) {}

Default::~Default() { release(); }

// Components and controls hold references to the world, the display and the
// height cache, so they go first; the world goes last.
void Default::release() {
    while (!components.empty())
        components.erase(components.begin());
    cameraComponent = nullptr;
    gameUI = nullptr;
    scenarioComponent = nullptr;
    settingsComponent = nullptr;
    pauseMenu = nullptr;
    leaveQuestion = nullptr;
    saveManager = nullptr;
    tutorials = nullptr;
    interfaces.clear();
    debugInterface.reset();
    heightCache.reset();
    guiManager.reset();
    controls.clear();
    worldControls.reset();
    sceneSource.reset();
    cornerMarker.reset();
    display.reset();
    plantAtlases.reset();
    world.reset();
}

template <typename T>
T* Default::addComponent(std::unique_ptr<T> component) {
    T* kept = component.get();
    components.push_back(std::move(component));
    return kept;
}

void Default::setup(Kit::WindowRef, std::shared_ptr<SharedData> sharedData) {
    // The built-in checks go first, while nothing of the world exists yet; a
    // failed one is reported and the setup carries on.
    {
        Tests::ResultSet checkResults;
        Tests::runAll(checkResults);
    }
    capturing = false;
    // Decoded while the rest is set up, uploaded at the plants' first draw.
    plantAtlases = Simulation::Biomes::Manager::holdPlantAtlases();
    heightCache.reset();
    window->addMouseMoveListener("game", [](Kit::MouseEvent&) { return false; });
    window->addListener("game", 0);
    window->getInput().escape.connect(*this, [this](const bool& value) { return onEscape(value); });
    guiManager = window->getGUIManager();

    const std::int32_t startingMode = takeWorld(sharedData);
    world->startThreads();
    registry.add(world.get());
    const auto gameData = std::dynamic_pointer_cast<Components::GameData>(sharedData);
    isScenario = gameData && gameData->scenario;
    Analytics::screenChanged(isScenario ? "scenario" : "sandbox");

    heightCache = std::make_shared<Display::HeightCache>(world->fetchService->getId(), world->objects->getId(),
                                                         world->size, world->resolution);
    registry.add(heightCache.get());
    display = std::make_shared<Display::Manager>(*world, *heightCache, window->getAppWindow()->getSize());
    display->useLayerCatalogue();
    registry.add(display.get());
    sceneSource = std::make_unique<Components::Serialisation::DisplaySceneSource>(*display);
    registry.add<Components::Serialisation::SceneSource>(sceneSource.get());
    cornerMarker = std::make_unique<Components::GameUI::DisplayCornerMarker>(*display);
    registry.add<Components::GameUI::CornerMarker>(cornerMarker.get());
    guiManager->prepareInterfaces();

    // It faces the map's centre from compass direction 1 at the map's width.
    cameraComponent = addComponent(std::make_unique<Components::Camera::Component>(registry));
    registry.add(cameraComponent);
    gameUI = addComponent(std::make_unique<Components::GameUI::Component>(registry));
    gameUI->setVisible(false);
    if (auto* sidebar = gameUI->sidebar()) {
        sidebar->setBuildVisible(isScenario);
        sidebar->setRainfallPresetsEnabled(!isScenario);
    }
    settingsComponent = addComponent(std::make_unique<Components::Settings::Component>(registry));
    settingsComponent->closed.connect(*this, [this](const bool&) { setMode(2); });
    // A scenario's starting view, and a loaded save's camera flight.
    if (gameData && gameData->settings)
        cameraComponent->setSettings(*gameData->settings);
    if (gameData && gameData->cameraViewPoints)
        cameraComponent->setViewPoints(*gameData->cameraViewPoints);
    // Every game has one; in a sandbox game it stays out of the way.
    scenarioComponent = addComponent(std::make_unique<Components::SettleScenario::Component>(
        *window, world->config, *this, *display, *this, world->objects->getId(),
        registry.get<Graphics::GUI::DHNoesis::Manager>(), registry));
    if (isScenario)
        scenarioComponent->startScenario(*gameData->scenario);
    scenarioComponent->exitRequested.connect(*this, [this](const bool& value) { exitToMenu(value); });
    worldControls = std::make_shared<Controls::World>(window, registry, *this, components);
    controls["world"] = worldControls;
    if (isScenario)
        worldControls->setBrushSize(128.0f);
    tutorials = addComponent(std::make_unique<Components::Tutorials::Manager>(*worldControls, registry));
    addComponent(std::make_unique<Components::Framerate>());
    saveManager = addComponent(std::make_unique<Components::Serialisation::Manager>(components, controller, registry));
    // The toolbar holds the world still while an export draws it.
    registry.add(saveManager);
    saveManager->exportStarted.connect(*this, [this](const bool&) { capturing = true; });
    saveManager->exportFinished.connect(*this, [this](const bool&) { capturing = false; });
    // A mission's world carries the mission's file name; the player is
    // offered the mission's title instead.
    if (isScenario)
        saveManager->offerSaveName(
            Graphics::GUI::DHNoesis::Localisation::instance().translate(gameData->scenario->titleKey));
    addComponent(std::make_unique<Components::DebugGraph::Manager>(*world, *display, *window));
    makeDebugWindow();
    // A world from a save comes back stopped when the player had stopped it.
    world->setPaused(gameData && gameData->paused);
    pauseMenu = addComponent(std::make_unique<Components::PauseMenu::Component>(registry));
    pauseMenu->continueClicked.connect(*this, [this](const bool&) { onActivated(); });
    pauseMenu->exitClicked.connect(*this, [this](const bool& value) { exitToMenu(value); });
    pauseMenu->settingsClicked.connect(*this, [this](const bool& value) { openSettings(value); });
    makeLeaveQuestion();
    watchForChanges();
    setMode(startingMode);
    startTutorial(gameData);
}

// Over every other screen, so it is made last of them.
void Default::makeLeaveQuestion() {
    leaveQuestion = addComponent(std::make_unique<Components::LeaveQuestion::Component>(registry));
    leaveQuestion->saveChosen.connect(*this, [this](const bool&) { answerSave(); });
    leaveQuestion->leaveChosen.connect(*this, [this](const bool&) {
        if (leaving)
            go(*leaving);
    });
    leaveQuestion->cancelChosen.connect(*this, [this](const bool&) { answerCancel(); });
    saveManager->saved.connect(*this, [this](const bool&) {
        unsavedEdits.saved();
        if (savingToLeave && leaving) {
            savingToLeave = false;
            go(*leaving);
        }
    });
}

// What a save keeps changes in two places only: the world (the brush's edits,
// the rainfall and temperature panels) and the settlement (its buildings).
// Each says so itself, whichever screen or tool made the change, and the
// world's own running (erosion, seasons) is no change of the player's.
void Default::watchForChanges() {
    registry.add(&unsavedEdits);
    const auto mark = [this](const bool&) { unsavedEdits.mark(); };
    world->changed.connect(*this, mark);
    scenarioComponent->changed.connect(*this, mark);
}

// A scenario's own tutorial; in the sandbox the introduction, until one
// tutorial has been completed.
void Default::startTutorial(const std::shared_ptr<Components::GameData>& gameData) {
    const auto* scenario = gameData && gameData->scenario ? &*gameData->scenario : nullptr;
    if (scenario && scenario->tutorialName && !scenario->tutorialName->empty()) {
        tutorials->start(*scenario->tutorialName);
    } else if (!scenario && Util::Config::instance().getBool("tutorial_visible", true)) {
        tutorials->start("introduction");
    }
}

// Made after the components, which its pages look at; hidden until the
// developer opens it.
void Default::makeDebugWindow() {
    if (debugInterface)
        std::erase(interfaces, debugInterface.get());
    debugInterface = std::make_unique<Graphics::GUI::Interfaces::Debug::Interface>(registry, components);
    debugInterface->setVisible(false);
    interfaces.push_back(debugInterface.get());

    Controls::Debug::Targets targets;
    targets.placeAxis = [this](glm::vec3 at) { display->placeAxis(at); };
    targets.setAxisMethod = [this](int method) { display->setAxisMethod(method); };
    // Objects are placed once the objects service takes object requests.
    targets.fetchServiceId = world->fetchService->getId();
    controls["debug"] = std::make_shared<Controls::Debug>(*window, *this, *debugInterface, std::move(targets));
}

std::int32_t Default::takeWorld(const std::shared_ptr<SharedData>& sharedData) {
    auto gameData = std::dynamic_pointer_cast<Components::GameData>(sharedData);
    if (!gameData)
        gameData = std::make_shared<Components::GameData>();
    if (gameData->world && *gameData->world) {
        world = *gameData->world;
        return 0;
    }
    world = fallbackWorld();
    return 1;
}

void Default::onActivated() { setMode(1); }

void Default::setMode(std::int32_t value) {
    mode = value;
    if (value < 0 || value > askingMode)
        return;
    gameUI->setVisible(value != 0);
    gameUI->setTakesInput(value == 1);
    pauseMenu->setVisible(value == 2);
    settingsComponent->setVisible(value == 3);
    leaveQuestion->setVisible(value == askingMode);
    cameraComponent->setCameraEnabled(value == 1);
}

bool Default::onEscape(bool) {
    if (mode == 0)
        return false;
    if (mode == askingMode)
        answerCancel();
    else
        setMode(mode == 1 ? 2 : 1);
    return true;
}

void Default::exitToMenu(bool) { leave(Leaving::Menu); }

void Default::leave(Leaving where) {
    if (!unsavedEdits.any()) {
        go(where);
        return;
    }
    // Asked again while the question is open (the window closed over it),
    // the latest wish is the one the answer serves.
    leaving = where;
    savingToLeave = false;
    // The save page would lie over the question and take its clicks; a
    // running export keeps its page, which stops it.
    if (const auto screen = saveManager->getScreen();
        screen != Components::Serialisation::Manager::Screen::None &&
        screen != Components::Serialisation::Manager::Screen::ExportProgress)
        saveManager->close();
    leaveQuestion->setSaveOffered(savingOpen());
    if (mode != askingMode) {
        modeBeforeQuestion = mode;
        setMode(askingMode);
    }
}

bool Default::savingOpen() const {
    auto* sidebar = gameUI->sidebar();
    if (!sidebar)
        return false;
    for (auto* item = sidebar->findItem(Components::GameUI::SidebarButton::SAVE); item; item = item->getParent())
        if (!item->isEnabled())
            return false;
    return true;
}

bool Default::allowsQuit() {
    if (!unsavedEdits.any())
        return true;
    leave(Leaving::Quit);
    return false;
}

void Default::go(Leaving where) {
    leaving.reset();
    savingToLeave = false;
    if (where == Leaving::Quit)
        controller.request(Controller::requestQuit, {});
    else
        controller.request(Controller::requestSwitch,
                           {nullptr, isScenario ? "campaign" : "startup", Util::Time()});
}

// The save page takes over from the question; leaving waits for its save.
void Default::answerSave() {
    if (!savingOpen())
        return;
    setMode(1);
    savingToLeave = true;
    saveManager->openSavePage();
}

void Default::answerCancel() {
    leaving.reset();
    savingToLeave = false;
    setMode(modeBeforeQuestion);
}

void Default::openSettings(bool) { setMode(3); }

void Default::update() {
    // The question's save page closed without a save (cancelled, or the save
    // failed and said so): the player stays.
    if (savingToLeave && saveManager->getScreen() == Components::Serialisation::Manager::Screen::None) {
        savingToLeave = false;
        leaving.reset();
    }
    for (const auto& [name, control] : controls)
        control->step(Simulation::Data::TimeElapsed::fixedFrame());
    timeElapsed = world->update();
    window->update();
    updateTrees(timeElapsed);
    if (heightCache)
        heightCache->update();
    display->update();
}

void Default::updateTrees(const Simulation::Data::TimeElapsed& time) {
    for (const auto& component : components)
        component->updateTree(time);
    for (Graphics::GUI::Interface* developerWindow : interfaces)
        developerWindow->updateTree(time);
}

void Default::draw() {
    glClearColor(skyRed, skyGreen, skyBlue, 1.0f);
    // The stencil is cleared with the depth although nothing reads it: depth
    // and stencil share one buffer, and clearing the depth alone makes the
    // driver keep every stencil value of every sample (on the software
    // rasteriser that is twice the time of clearing both).
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    const auto size = window->getAppWindow()->getSize();
    // An export renders through the save manager's own drawing: the scene
    // and the other screens stay out of its frames.
    if (capturing && saveManager) {
        saveManager->drawTree(size, Simulation::Data::TimeElapsed::fixedFrame());
        return;
    }
    display->draw(timeElapsed.total);
    drawInterfaces();
    Graphics::resetGLState(size.x, size.y);
}

void Default::drawInterfaces() {
    const auto size = window->getAppWindow()->getSize();
    guiManager->draw(size, timeElapsed);
    if (debugInterface)
        debugInterface->drawTree(size, timeElapsed);
    for (const auto& component : components)
        component->drawTree(size, timeElapsed);
}

void Default::resize() {
    if (display)
        display->setSize(window->getAppWindow()->getSize());
}

float Default::height(glm::vec2 position, std::int32_t kind) {
    return world && heightCache ? heightCache->height(position, kind) : 0.0f;
}

glm::vec3 Default::normal(glm::vec2 position) {
    return world && heightCache ? heightCache->normal(position) : glm::vec3(0.0f, 1.0f, 0.0f);
}

glm::ivec2 Default::cell(glm::vec2 position) { return heightCache->cell(position); }

glm::vec2 Default::waterOffset(glm::ivec2 cell) { return heightCache->waterOffset(cell); }

glm::vec3 Default::landPosition(glm::vec2 screenPosition) {
    return cameraComponent ? cameraComponent->getLandPosition(screenPosition) : glm::vec3(0.0f);
}

Controls::Camera* Default::getCamera() const { return cameraComponent ? cameraComponent->getCamera() : nullptr; }

} // namespace Games
