#pragma once

// The scene world running under the real display manager, for the tests of
// the display's layers on a headless context.

#include "Display/DisplaySupport.h"
#include "Display/Manager.h"
#include "Display/SceneWorld.h"
#include "Util/Config.h"

#include <glm/vec3.hpp>

#include <memory>
#include <tuple>

namespace SceneSupport {

// The scene world of `cells` with its threads running, its heights, and a
// display of every catalogue layer over a 320 × 200 frame, `camera` placed at
// `eye` looking at `centre` (the camera must outlive the display). Taken with
// std::tie into a fixture's own members.
inline std::tuple<std::unique_ptr<Simulation::Worlds::World>, std::unique_ptr<Display::HeightCache>,
                  std::unique_ptr<Display::Manager>>
openSceneDisplay(glm::ivec2 cells, DisplaySupport::TestCamera& camera, glm::vec3 eye, glm::vec3 centre) {
    auto world = makeSceneWorld(Util::Config::instance(), cells);
    world->startThreads();
    auto heights = makeSceneHeights(*world);
    auto display = std::make_unique<Display::Manager>(*world, *heights, glm::ivec2(320, 200));
    display->useLayerCatalogue();
    camera.persp.setPerspective(50.0f, 320.0f / 200.0f, 10.0f, 200000.0f);
    // The display tests depth reversed, as the game's camera projects it:
    // with the standard range the farther ground would win every pixel.
    camera.persp.setReversedDepth(true);
    camera.place(eye, centre);
    display->setCamera(&camera);
    return {std::move(world), std::move(heights), std::move(display)};
}

} // namespace SceneSupport
