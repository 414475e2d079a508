/*
 * Chains the performance tests through mode switches, with the static nextTest carrying the
 * position from one coordinator to the next. update requests a test case and moves nextTest on;
 * the new coordinator made after that case prints its frames in setup. With the one test listed,
 * nextTest goes from 0 to 1, so the second coordinator reports and then idles.
 */
#include "Games/Performance/Coordinator.h"

#include "Games/Controller.h"
#include "Util/Performance/Repository.h"

#include <iostream>

namespace Games::Performance {

namespace {

// The display benchmark: a generated 512 map seen from above its corner for
// ten seconds, the world paused.
TestConfig displayTest() {
    TestConfig test;
    test.size = {512, 512};
    test.generator = "display_performance_test";
    test.seed = 13;
    test.duration = 10.0;
    Components::Autoplay::Keyframe view;
    view.paused = true;
    view.camera = Controls::TerrainCameraSettings({792.665f, 143.829f, 803.776f}, 0.785398f, 3.14159f, 2.09108f,
                                                  65536.0f);
    view.speedMode = 0;
    test.timeline.push_back(view);
    return test;
}

} // namespace

Coordinator::Coordinator(Controller& controller) : Game(controller), tests{displayTest()} {}

void Coordinator::setup(Kit::WindowRef, std::shared_ptr<SharedData>) {
    Util::Performance::Repository::instance().keepAllFrames = true;
    if (nextTest > 0)
        writeReport(std::cout);
}

void Coordinator::update() {
    if (switchRequested || nextTest >= std::int32_t(tests.size()))
        return;
    // The case gets a copy, since this coordinator and its list go once the switch is done.
    controller.request(Controller::requestSwitch,
                       {std::make_shared<TestConfig>(tests[nextTest]), "performance_test_case", Util::Time()});
    ++nextTest;
    // A second request before the switch is served would replace the pending one and skip a test.
    switchRequested = true;
}

void Coordinator::writeReport(std::ostream& out) {
    auto& repository = Util::Performance::Repository::instance();
    // With 10 stored frames the summary covers 8.
    const auto summary = repository.summary(int(repository.frameCount()) - 2);
    Util::Performance::writeReport(out, summary);
    repository.clear();
}

} // namespace Games::Performance
