#pragma once

#include "Games/Components/Campaign/Component.h"
#include "Games/Game.h"
#include "Util/Signal.h"

#include <memory>

namespace Games {

// The campaign's mission screen. Starting a mission loads its scenario file
// and hands the world and the scenario to the main play mode; Escape and the
// back button return to the main menu. The mode keeps the window it was made
// with for its whole life.
class Campaign : public virtual Util::Listener, public Game {
public:
    explicit Campaign(Controller& controller) : Game(controller) {}
    ~Campaign() override;

    void setup(Kit::WindowRef appWindow, std::shared_ptr<SharedData> sharedData) override;
    void update() override;
    void draw() override;

    // Both take the key or the click as handled.
    bool back(bool);
    bool startMission(bool);

    Components::Campaign::Component* getScreen() const { return screen.get(); }

private:
    std::unique_ptr<Components::Campaign::Component> screen;
};

} // namespace Games
