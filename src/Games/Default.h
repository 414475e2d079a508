#pragma once

#include "Display/LandPositionProvider.h"
#include "Games/Components/Component.h"
#include "Games/Components/Serialisation/UnsavedEdits.h"
#include "Games/Game.h"
#include "Simulation/Data/TimeElapsed.h"
#include "Simulation/Tools/HeightProvider.h"
#include "Util/Signal.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Controls {
class Camera;
class Control;
class World;
} // namespace Controls

namespace Display {
class HeightCache;
class Manager;
} // namespace Display

namespace Graphics::GUI {
class Interface;
class Manager;
namespace Interfaces::Debug {
class Interface;
}
} // namespace Graphics::GUI

namespace Simulation::Worlds {
class World;
}

namespace Games::Components {
namespace Camera {
class Component;
}
namespace GameUI {
class Component;
class DisplayCornerMarker;
} // namespace GameUI
namespace LeaveQuestion {
class Component;
}
namespace PauseMenu {
class Component;
}
namespace Serialisation {
class DisplaySceneSource;
class Manager;
} // namespace Serialisation
namespace Settings {
class Component;
}
namespace SettleScenario {
class Component;
}
namespace Tutorials {
class Manager;
}
class GameData;
} // namespace Games::Components

namespace Games {

// The game in progress: the world simulated, shown and edited. Every way into
// a world ends here with a game data that carries it; started without one (a
// developer's quick start) the mode makes its own. It steps the world, the
// display and the screens once a frame in a fixed order and moves between
// five interface modes on escape and the pause menu:
// 0 everything hidden, 1 playing, 2 paused, 3 settings, 4 asked whether to
// save before leaving. A world with changes no save holds is never left (by
// the pause menu's exit, a scenario's leave button or the window's close)
// without that question.
class Default : public virtual Util::Listener,
                public Game,
                public Simulation::Tools::HeightProvider,
                public Display::LandPositionProvider {
public:
    static constexpr const char* fallbackSaveName = "water_debug.dhs";
    // The side, in cells, of the world made when there is no fallback save.
    static constexpr int fallbackWorldCells = 256;

    explicit Default(Controller& controller);
    ~Default() override;

    void setup(Kit::WindowRef appWindow, std::shared_ptr<SharedData> sharedData) override;
    void update() override;
    void draw() override;
    void resize() override;
    void onActivated() override;

    // Any value is stored; 0 to 4 show and hide the screens.
    void setMode(std::int32_t value);
    static constexpr std::int32_t askingMode = 4;
    // Where the player was going when asked about unsaved changes.
    enum class Leaving { Menu, Quit };
    // Goes at once when the world holds nothing unsaved, else asks first.
    void leave(Leaving where);
    bool allowsQuit() override;
    std::int32_t getMode() const { return mode; }

    float height(glm::vec2 position, std::int32_t kind) override;
    glm::vec3 normal(glm::vec2 position) override;
    glm::ivec2 cell(glm::vec2 position) override;
    glm::vec2 waterOffset(glm::ivec2 cell) override;
    glm::vec3 landPosition(glm::vec2 screenPosition) override;

    const std::shared_ptr<Simulation::Worlds::World>& getWorld() const { return world; }
    const std::shared_ptr<Display::Manager>& getDisplay() const { return display; }
    const std::shared_ptr<Display::HeightCache>& getHeightCache() const { return heightCache; }
    // The camera component's current camera.
    Controls::Camera* getCamera() const;
    const Components::ComponentList& getComponents() const { return components; }
    const std::shared_ptr<Controls::World>& getWorldControls() const { return worldControls; }
    bool getIsScenario() const { return isScenario; }
    Components::SettleScenario::Component* getScenarioComponent() const { return scenarioComponent; }
    Graphics::GUI::Interfaces::Debug::Interface* getDebugInterface() const { return debugInterface.get(); }
    // The save manager is rendering an export: it alone draws meanwhile.
    bool isCapturing() const { return capturing; }
    const Components::Serialisation::UnsavedEdits& getUnsavedEdits() const { return unsavedEdits; }
    Components::LeaveQuestion::Component* getLeaveQuestion() const { return leaveQuestion; }
    // Where the player goes once the question is answered, while it is open
    // or its save page is.
    const std::optional<Leaving>& getLeaving() const { return leaving; }

private:
    bool onEscape(bool);
    void exitToMenu(bool);
    void go(Leaving where);
    void makeLeaveQuestion();
    void answerSave();
    void answerCancel();
    // Saving is a sidebar tool like the others: a mission may not have granted it yet.
    bool savingOpen() const;
    void watchForChanges();
    void openSettings(bool);
    void updateTrees(const Simulation::Data::TimeElapsed& time);
    void drawInterfaces();
    void startTutorial(const std::shared_ptr<Components::GameData>& gameData);

    // The world of the game data, else the fallback; returns the starting mode.
    std::int32_t takeWorld(const std::shared_ptr<SharedData>& sharedData);
    template <typename T>
    T* addComponent(std::unique_ptr<T> component);
    void release();
    void makeDebugWindow();

    std::shared_ptr<Simulation::Worlds::World> world;
    std::shared_ptr<Display::Manager> display;
    // Play's hold on the plant atlases, which only its plants draw: the menu
    // goes without them.
    std::shared_ptr<void> plantAtlases;
    // Where saves take their thumbnail from; it draws through the display.
    std::unique_ptr<Components::Serialisation::DisplaySceneSource> sceneSource;
    // The temperature panel's corner pole, which is the display's.
    std::unique_ptr<Components::GameUI::DisplayCornerMarker> cornerMarker;
    Simulation::Data::TimeElapsed timeElapsed = Simulation::Data::TimeElapsed::fixedFrame();
    Components::GameUI::Component* gameUI = nullptr;
    Components::Camera::Component* cameraComponent = nullptr;
    Components::Settings::Component* settingsComponent = nullptr;
    Components::PauseMenu::Component* pauseMenu = nullptr;
    Components::Serialisation::Manager* saveManager = nullptr;
    Components::SettleScenario::Component* scenarioComponent = nullptr;
    Components::Tutorials::Manager* tutorials = nullptr;
    Components::LeaveQuestion::Component* leaveQuestion = nullptr;
    Components::Serialisation::UnsavedEdits unsavedEdits;
    std::optional<Leaving> leaving;
    // The question's "Save" opened the save page: a save there leaves, the
    // page closed without one stays.
    bool savingToLeave = false;
    std::int32_t modeBeforeQuestion = 1;
    std::shared_ptr<Controls::World> worldControls;
    std::map<std::string, std::shared_ptr<Controls::Control>> controls;
    std::shared_ptr<Graphics::GUI::Manager> guiManager;
    std::shared_ptr<Display::HeightCache> heightCache;
    std::unique_ptr<Graphics::GUI::Interfaces::Debug::Interface> debugInterface;
    // The developer windows updated every frame; they are not owned.
    std::vector<Graphics::GUI::Interface*> interfaces;
    Components::ComponentList components;
    std::int32_t mode = 1;
    bool isScenario = false;
    bool capturing = false;
};

} // namespace Games
