#pragma once

#include "Games/Components/Sandbox/Component.h"
#include "Games/Game.h"
#include "Util/Signal.h"

#include <memory>

namespace Games {

// The mode of the sandbox page, where new maps, saves, samples and imported
// height maps start the main play mode.
class Sandbox : public virtual Util::Listener, public Game {
public:
    explicit Sandbox(Controller& controller);
    ~Sandbox() override;

    void setup(Kit::WindowRef appWindow, std::shared_ptr<SharedData> sharedData) override;
    void update() override;
    void draw() override;
    void onShutdown() override;

    Components::Sandbox::Component* getPage() const { return page.get(); }

private:
    std::unique_ptr<Components::Sandbox::Component> page;
};

} // namespace Games
