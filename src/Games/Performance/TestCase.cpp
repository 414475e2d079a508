/*
 * Builds a world from a TestConfig, plays its keyframes and asks for the coordinator once enough
 * time and frames have passed. build makes the world first, because the height cache, camera,
 * player and display are all made from it. Each update steps the world, hands the resulting time
 * to controls and components, then updates the height cache and display; draw reuses that stored
 * time. Without a config the pointers stay null, and update and draw return at once.
 */
#include "Games/Performance/TestCase.h"

#include "Controls/TerrainCamera.h"
#include "Display/HeightCache.h"
#include "Display/Manager.h"
#include "Games/Components/Autoplay/Player.h"
#include "Games/Controller.h"
#include "Games/Performance/TestConfig.h"
#include "Graphics/Window.h"
#include "Simulation/Data/FetchService.h"
#include "Simulation/Objects/Manager.h"
#include "Simulation/Worlds/Config/Root.h"
#include "Simulation/Worlds/Generators/Factory.h"
#include "Simulation/Worlds/World.h"
#include "Util/Assert.h"
#include "Util/Scale.h"

namespace Games::Performance {

// What holds the world, the height cache or the display goes first.
TestCase::~TestCase() {
    // Left to member order, heightCache would go first, while the camera in controls was built on
    // a raw pointer to it.
    components.clear();
    controls.clear();
    display.reset();
    heightCache.reset();
    world.reset();
}

void TestCase::setup(Kit::WindowRef, std::shared_ptr<SharedData> sharedData) {
    // Missing data and data of another type both give null here.
    const auto test = std::dynamic_pointer_cast<TestConfig>(sharedData);
    if (!test) {
        // Nothing to build from: the mode stays empty.
        DH_ASSERT(false, "test case not passed in");
        return;
    }
    build(*test);
}

void TestCase::build(const TestConfig& test) {
    Simulation::Worlds::Config::Root config;
    config.setup.seed = test.seed;
    // A test size of 512 by 512 becomes 8192 by 8192.
    config.setup.dimensions = Util::Scale::multiply(test.size, 16);
    world = std::make_shared<Simulation::Worlds::World>();
    Simulation::Worlds::Generators::Factory::create(test.generator)->createWorld(*world, config);
    duration = test.duration;
    world->startThreads();
    world->setPaused(false);

    heightCache = std::make_shared<Display::HeightCache>(world->fetchService->getId(), world->objects->getId(),
                                                         world->size, world->resolution);
    const glm::ivec2 extent = Util::Scale::multiply(world->size, world->resolution);
    auto camera = std::make_shared<Controls::TerrainCamera>(*window, heightCache.get(), glm::vec2(extent));
    camera->applySettings(Controls::TerrainCamera::Settings::facing(
        1, false, glm::vec3(float(extent.x / 2), 0.0f, float(extent.y / 2)), float(extent.x)));
    // The timeline moves the camera; the player does not.
    camera->enabled = false;
    controls["camera"] = camera;

    // The player gets raw pointers, so world and camera must outlive it.
    auto player = std::make_unique<Components::Autoplay::Player>(world.get(), camera.get());
    player->setKeyframes(test.timeline);
    components.push_back(std::move(player));

    display = std::make_shared<Display::Manager>(*world, *heightCache, window->getAppWindow()->getSize());
    display->useLayerCatalogue();
    display->setCamera(camera.get());
}

void TestCase::update() {
    if (!world)
        return;
    timeElapsed = world->update();
    window->update();
    for (const auto& [name, control] : controls)
        control->step(timeElapsed);
    for (const auto& component : components)
        component->updateTree(timeElapsed);
    heightCache->update();
    display->update();
    // Taken after the first world update, so that frame counts as zero seconds.
    if (!startSeconds)
        startSeconds = timeElapsed.total.seconds();
    ++framesRun;
    // Both limits must be met. For a 10 second test at 2 seconds a frame, frame 7 stands at 12
    // seconds but is below minimumFrames, so frame 8 asks for the switch.
    if (timeElapsed.total.seconds() - *startSeconds > duration && framesRun >= minimumFrames)
        controller.request(Controller::requestSwitch, {nullptr, "performance_coordinator", Util::Time()});
}

void TestCase::draw() {
    if (!display)
        return;
    display->draw(timeElapsed.total);
    const auto size = window->getAppWindow()->getSize();
    for (const auto& component : components)
        component->drawTree(size, Simulation::Data::TimeElapsed::fixedFrame());
}

} // namespace Games::Performance
