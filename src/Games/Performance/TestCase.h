#pragma once

#include "Games/Components/Component.h"
#include "Games/Game.h"
#include "Simulation/Data/TimeElapsed.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace Controls {
class Control;
}

namespace Display {
class HeightCache;
class Manager;
} // namespace Display

namespace Simulation::Worlds {
class World;
}

namespace Games::Performance {

struct TestConfig;

// One performance test: a generated world shown from a fixed camera while a
// scripted timeline plays over it, until the world's clock passes the test's
// duration and a few frames have been measured; then back to the coordinator.
class TestCase : public virtual Util::Listener, public Game {
public:
    explicit TestCase(Controller& controller) : Game(controller) {}
    ~TestCase() override;

    void setup(Kit::WindowRef appWindow, std::shared_ptr<SharedData> sharedData) override;
    void update() override;
    void draw() override;

    const std::shared_ptr<Simulation::Worlds::World>& getWorld() const { return world; }
    const Components::ComponentList& getComponents() const { return components; }

private:
    void build(const TestConfig& test);

    std::shared_ptr<Display::Manager> display;
    std::shared_ptr<Simulation::Worlds::World> world;
    Simulation::Data::TimeElapsed timeElapsed = Simulation::Data::TimeElapsed::fixedFrame();
    std::map<std::string, std::shared_ptr<Controls::Control>> controls;
    Components::ComponentList components;
    std::shared_ptr<Display::HeightCache> heightCache;
    double duration = 0.0;
    // The world's clock at the first update: generating the world does not
    // count towards the test's duration.
    std::optional<double> startSeconds;
    // Frames updated so far. A test runs at least minimumFrames as well as
    // its duration, so its report always holds measured frames however
    // slowly a busy machine draws them; the coordinator leaves out the first
    // two of every run.
    int framesRun = 0;

public:
    static constexpr int minimumFrames = 8;
};

} // namespace Games::Performance
