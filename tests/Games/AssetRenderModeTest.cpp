// The asset-render mode reached as a quick start's first mode ("asset_render")
// in the real runner: the atlas shown in the pannable, zoomable view, a file
// change waiting for "Render", and each file's atlases written to the current
// folder. Needs an X display (xvfb-run).
#include "MenuHarness.h"

#include "AssetRender/Config.h"
#include "AssetRender/Game.h"
#include "AssetRender/ImagePacker.h"
#include "AssetRender/RenderMode.h"
#include "Platform/Kit/gl/Texture2d.h"
#include "Util/Config.h"

#include <unistd.h>

#include <cmath>

namespace {

using namespace MenuTest;

constexpr int cell = 8;

// Seven trees: a full file of six and a second file of one.
std::filesystem::path writeSevenTrees(const std::filesystem::path& folder) {
    AssetRender::Config config;
    config.subImageSize = {cell, cell};
    config.size = {16 * cell, 16 * cell};
    for (int i = 0; i < 7; ++i) {
        auto mesh = AssetRender::MeshInput::added();
        mesh.name = i == 6 ? "acacia.gltf" : "birch.gltf";
        mesh.offset.y = -5.0f;
        config.meshes.push_back(mesh);
    }
    const auto path = folder / "asset_renderer.nbt";
    AssetRender::writeConfig(path, config);
    return path;
}

// The runner's own mode, told to read the test's configuration file.
class AssetHarness : public MenuHarness {
public:
    static inline std::filesystem::path configFile;

    AssetHarness() {
        addGame("asset_render", [](Games::Controller& controller) {
            auto game = std::make_shared<AssetRender::Game>(controller);
            game->configFileName = configFile.string();
            return game;
        });
    }
};

void frame(Harness& runner) {
    runner.update();
    runner.draw();
    runner.getWindow()->getSignalPostDraw().emit();
}

Kit::MouseEvent mouseAt(Harness& runner, glm::ivec2 position, float wheel = 0.0f) {
    return Kit::MouseEvent(runner.getWindow().get(), Kit::MouseEvent::LEFT, position, 0, wheel, 0);
}

bool close(float a, float b) { return std::abs(a - b) <= 1e-3f * std::abs(b); }

TEST_F(RunnerTest, TheAssetRenderModeShowsPansZoomsAndWritesItsAtlases) {
    EXPECT_EXIT(([this] {
                    AssetHarness::configFile = writeSevenTrees(home);
                    Harness::before = [] {
                        Util::Config::instance().setBool("quickstart", true);
                        Util::Config::instance().setString("quickstart_game", "asset_render");
                    };
                    Harness::scenario = [home = home](Harness& base) {
                        auto& runner = static_cast<MenuHarness&>(base);
                        auto* mode = dynamic_cast<AssetRender::Game*>(runner.getGames().front().game.get());
                        RUNNER_CHECK(mode != nullptr);
                        if (!mode)
                            return;
                        RUNNER_CHECK(mode->config.files.size() == 2 && mode->fileIndex == 0);
                        RUNNER_CHECK(mode->image && mode->needsRender && !mode->vertexWindow.isOpen());
                        RUNNER_CHECK(mode->vertexWindow.getMesh() == &mode->config.meshes.front());
                        RUNNER_CHECK(mode->viewCentre == glm::vec2(512, 512) && mode->viewZoom == 1024.0f);
                        frame(runner);
                        RUNNER_CHECK(!mode->needsRender && mode->renderedImage);
                        RUNNER_CHECK(mode->renderedImage->getColorTexture()->getWidth() == 16 * cell);
                        // Far from the atlas only the grey background shows.
                        const glm::ivec3 background = runner.windowPixel(630, 5);
                        RUNNER_CHECK(background == glm::ivec3(38, 38, 38));

                        // Wheel notches zoom by 4 %, a fraction counting whole; drags pan
                        // one image pixel per window pixel at zoom 1024.
                        auto notches = mouseAt(runner, {0, 0}, 3.0f);
                        RUNNER_CHECK(!mode->onMouseWheel(notches));
                        RUNNER_CHECK(close(mode->viewZoom, 1024.0f * 0.96f * 0.96f * 0.96f));
                        mode->viewZoom = 1024.0f;
                        auto wheel = mouseAt(runner, {0, 0}, -0.5f);
                        mode->onMouseWheel(wheel);
                        RUNNER_CHECK(close(mode->viewZoom, 1024.0f * 1.04f));
                        mode->viewZoom = 1024.0f;
                        auto press = mouseAt(runner, {300, 200});
                        auto drag = mouseAt(runner, {310, 195});
                        RUNNER_CHECK(!mode->onMouseDown(press) && mode->onMouseDrag(drag));
                        RUNNER_CHECK(mode->viewCentre == glm::vec2(502, 517) && mode->lastMousePosition == glm::ivec2(310, 195));

                        // Zoomed onto the first trees, for a look.
                        mode->viewCentre = glm::vec2(6 * cell, 6 * cell);
                        mode->viewZoom = float(12 * cell);
                        frame(runner);
                        runner.screenshot("asset_render.png");

                        // Another file shows only once rendered.
                        const auto shown = mode->renderedImage;
                        mode->fileIndex = 1;
                        frame(runner);
                        RUNNER_CHECK(mode->renderedImage == shown);
                        mode->renderMode = AssetRender::COLOUR_PACKED;
                        mode->render();
                        RUNNER_CHECK(dynamic_cast<AssetRender::ImagePacker*>(mode->image.get()) != nullptr);
                        frame(runner);
                        RUNNER_CHECK(mode->renderedImage != shown);
                        runner.screenshot("asset_render_packed.png");

                        // Each file's two atlases go under the current folder's assets/images.
                        const auto before = std::filesystem::current_path();
                        std::filesystem::create_directories(home / "out" / "assets" / "images");
                        std::filesystem::current_path(home / "out");
                        const auto first = mode->renderToFile(0);
                        const auto second = mode->renderToFile(1);
                        std::filesystem::current_path(before);
                        RUNNER_CHECK(first.size() == 6 && second.size() == 1 && second[0].name == "acacia");
                        for (const char* name : {"plants_normals_0.png", "plants_colours_0.png", "plants_normals_1.png",
                                                 "plants_colours_1.png"})
                            RUNNER_CHECK(std::filesystem::file_size(home / "out" / "assets" / "images" / name) > 0);
                    };
                    runGame<AssetHarness>({640, 400});
                }()),
                ::testing::ExitedWithCode(0), "");
}

// Started from the quick start with nothing but the game's own files: the
// settings generated with the build list the game's plants, and the view
// shows the first file's atlas.
TEST_F(RunnerTest, TheQuickStartShowsTheGamesOwnPlantsWithTheGeneratedSettings) {
    EXPECT_EXIT(([] {
                    Harness::before = [] {
                        Util::Config::instance().setBool("quickstart", true);
                        Util::Config::instance().setString("quickstart_game", "asset_render");
                    };
                    Harness::scenario = [](Harness& base) {
                        auto& runner = static_cast<MenuHarness&>(base);
                        auto* mode = dynamic_cast<AssetRender::Game*>(runner.getGames().front().game.get());
                        RUNNER_CHECK(mode != nullptr);
                        if (!mode)
                            return;
                        RUNNER_CHECK(mode->configFileName == "asset_renderer.nbt");
                        RUNNER_CHECK(mode->config.meshes.size() > 6 && mode->config.files.size() > 1);
                        RUNNER_CHECK(mode->config.subImageSize == glm::ivec2(256, 256));
                        RUNNER_CHECK(mode->config.size == glm::ivec2(4096, 4096));
                        frame(runner);
                        RUNNER_CHECK(!mode->needsRender && mode->renderedImage);
                        frame(runner);
                        runner.screenshot("asset_render_quick_start.png");
                        // Some of the view is plant, not the grey around the atlas.
                        int plant = 0;
                        for (int y = 20; y < 400; y += 20)
                            for (int x = 20; x < 640; x += 20)
                                plant += runner.windowPixel(x, y) != glm::ivec3(38, 38, 38);
                        RUNNER_CHECK(plant > 10);
                    };
                    runGame<MenuHarness>({640, 400});
                }()),
                ::testing::ExitedWithCode(0), "");
}

} // namespace
