#pragma once

#include "Games/Components/MainMenu/Component.h"
#include "Games/Game.h"
#include "Util/Signal.h"

#include <memory>

namespace Games {

// The first mode of a normal start: the main menu and nothing behind it.
class Startup : public virtual Util::Listener, public Game {
public:
    explicit Startup(Controller& controller) : Game(controller) {}
    ~Startup() override;

    void setup(Kit::WindowRef appWindow, std::shared_ptr<SharedData> sharedData) override;
    void update() override;
    void draw() override;
    // The menu's pages hold still while none of them animates.
    bool atRest() const override;

    Components::MainMenu::Component* getMenu() const { return menu.get(); }

private:
    std::unique_ptr<Components::MainMenu::Component> menu;
};

} // namespace Games
