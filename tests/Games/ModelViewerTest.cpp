// The model viewer reached as a quick start's first mode ("model") in the
// real runner: the orbit camera by keys and wheel, animations blended in over
// the mix time, "Load" naming the output file, and a model written as a
// ".dhm" and read back. Needs an X display (xvfb-run).
#include "MenuHarness.h"

#include "Games/ModelTest.h"
#include "Graphics/Models/InstanceBatch.h"
#include "Util/Config.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace {

using namespace MenuTest;

void frame(Harness& runner) {
    runner.update();
    runner.draw();
    runner.getWindow()->getSignalPostDraw().emit();
}

bool near(glm::vec3 a, glm::vec3 b) { return glm::distance(a, b) < 1e-3f; }

TEST_F(RunnerTest, TheModelViewerOrbitsBlendsAndWritesTheShownModel) {
    EXPECT_EXIT(([] {
                    Harness::before = [] {
                        Util::Config::instance().setBool("quickstart", true);
                        Util::Config::instance().setString("quickstart_game", "model");
                    };
                    Harness::scenario = [](Harness& base) {
                        auto& runner = static_cast<MenuHarness&>(base);
                        auto* viewer = dynamic_cast<Games::ModelTest*>(runner.getGames().front().game.get());
                        RUNNER_CHECK(viewer != nullptr);
                        if (!viewer)
                            return;
                        RUNNER_CHECK(near(viewer->getCamera().getEyePoint(), {16.0f, 32.0f, 0.0f}));
                        RUNNER_CHECK(viewer->getBatch() && viewer->getBatch()->usedCount() == 4);
                        RUNNER_CHECK(viewer->getAnimationNames().size() == 2);
                        for (int i = 0; i < 3; ++i)
                            frame(runner);
                        runner.screenshot("model_viewer.png");

                        // Keys turn the orbit, the wheel moves along it by sixteenths.
                        runner.keyDown(Kit::KeyEvent(runner.getWindow().get(), 'q', U'q', 0, 0));
                        RUNNER_CHECK(near(viewer->getCamera().getEyePoint(),
                                          {16.0f * std::cos(0.05f), 32.0f, 16.0f * std::sin(0.05f)}));
                        runner.keyDown(Kit::KeyEvent(runner.getWindow().get(), 'e', U'e', 0, 0));
                        RUNNER_CHECK(near(viewer->getCamera().getEyePoint(), {16.0f, 32.0f, 0.0f}));
                        RUNNER_CHECK(viewer->wheel(1.0f) && viewer->cameraDistance == 15.0f);
                        viewer->wheel(-1.0f);
                        RUNNER_CHECK(viewer->cameraDistance == 15.0f * (1.0f + 0.0625f));
                        runner.keyDown(Kit::KeyEvent(runner.getWindow().get(), '`', U'`', 0, 0));
                        RUNNER_CHECK(viewer->wireframe);

                        // A new animation blends in over the mix time and stays at full weight.
                        viewer->playAnimation(1);
                        RUNNER_CHECK(viewer->mix == 0.0f && viewer->selectedAnimation == 1);
                        frame(runner);
                        RUNNER_CHECK(std::abs(viewer->mix - 1.0f / 30.0f) < 1e-6f);
                        for (int i = 0; i < 35; ++i)
                            frame(runner);
                        RUNNER_CHECK(viewer->mix == 1.0f);
                        viewer->mixTime = 0.0f;
                        viewer->playAnimation(0);
                        frame(runner);
                        RUNNER_CHECK(viewer->mix == 1.0f);
                        // Each frame advances the animation by the speed's sixtieth.
                        viewer->animationSpeed = 0.0f;
                        const float stood = viewer->animationTime;
                        frame(runner);
                        RUNNER_CHECK(viewer->animationTime == stood);
                        runner.screenshot("model_viewer_wireframe.png");

                        // "Load" names the output after the mesh; the animation position stays.
                        viewer->selectedAnimation = 1;
                        viewer->meshName = "eagle.gltf";
                        viewer->loadClicked();
                        RUNNER_CHECK(viewer->outputFileName == "eagle.dhm" && viewer->selectedAnimation == 1);
                        RUNNER_CHECK(viewer->getAnimationNames().empty());

                        // Written, then read back as "model.dhm".
                        viewer->outputFileName = "model.dhm";
                        viewer->writeModel();
                        RUNNER_CHECK(std::filesystem::exists(Games::ModelTest::outputFolder() / "model.dhm"));
                        viewer->readModel();
                        RUNNER_CHECK(viewer->meshName == "loaded in");
                        RUNNER_CHECK(viewer->getBatch() && viewer->getBatch()->usedCount() == 4);
                        // A name that would leave the folder writes nothing.
                        viewer->outputFileName = "../outside.dhm";
                        bool refused = false;
                        try {
                            viewer->writeModel();
                        } catch (const std::exception&) {
                            refused = true;
                        }
                        RUNNER_CHECK(refused);
                    };
                    runGame<MenuHarness>({640, 400});
                }()),
                ::testing::ExitedWithCode(0), "");
}

} // namespace
