// The frame-rate window over a frame of a real kit window (needs an X
// display: xvfb-run), driven by the context's own frame cycle; the picture is
// kept as screenshots/fps_window.png.
#include "Graphics/GUI/Fonts/Manager.h"
#include "Graphics/GUI/ImGui/Context.h"
#include "Graphics/GUI/Manager.h"
#include "Graphics/GUI/Interface.h"
#include "Platform/Kit/App.h"
#include "Platform/Kit/ImageIo.h"
#include "Platform/Kit/gl/Context.h"
#include "Platform/Kit/gl/Draw.h"
#include "Support/TempFolder.h"
#include "Support/BackBuffer.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

constexpr int width = 640, height = 480;

class FrameRateApp : public Kit::App {
public:
    static inline Kit::Surface8u shot{1, 1, false};

    void setup() override {
        context = std::make_unique<ImGui::Context>();
        ImGui::Options options;
        options.fonts(Graphics::GUI::Fonts::Manager::instance().fontList());
        context->initialize(options);
        manager = std::make_unique<Graphics::GUI::Manager>(context.get());
        manager->interfaces.at("fps")->setVisible(true);
        // After the context's render: the frame is complete in the back buffer.
        readBack = getWindow()->getSignalPostDraw().connect([this] {
            if (getElapsedFrames() == 5) {
                shot = read();
                quit();
            }
        });
    }
    // A stand-in scene: sky over a field.
    void draw() override {
        glClearColor(0.45f, 0.62f, 0.8f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        Kit::gl::setMatricesWindow(width, height);
        Kit::gl::color(0.3f, 0.5f, 0.2f, 1.0f);
        Kit::gl::drawSolidRect(Kit::Rectf(0, height * 0.6f, width, height));
        manager->draw(width, height, Simulation::Data::TimeElapsed::fixedFrame());
    }
    void cleanup() override {
        readBack.disconnect();
        manager.reset();
        context.reset();
    }

private:
    static Kit::Surface8u read() { return readBackBuffer({width, height}); }

    std::unique_ptr<ImGui::Context> context;
    std::unique_ptr<Graphics::GUI::Manager> manager;
    Kit::ScopedConnection readBack;
};

TEST(FrameRateWindow, ShowsTheFigureAndGraphOverTheFrame) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display (run under xvfb-run)";
    TempFolder home;
    setenv("XDG_DATA_HOME", home.path().c_str(), 1);
    auto renderer = std::make_shared<Kit::RendererGl>(Kit::RendererGl::Options().msaa(4).enableStencil(true));
    Kit::App::launch<FrameRateApp>(renderer, "frame rate window test", [](Kit::App::Settings* settings) {
        settings->setWindowSize({width, height});
        settings->setResizable(false);
    });
    unsetenv("XDG_DATA_HOME");
    const Kit::Surface8u& shot = FrameRateApp::shot;
    ASSERT_EQ(shot.getWidth(), width);
    std::filesystem::create_directories("screenshots");
    Kit::writeImage("screenshots/fps_window.png", shot);

    // Outside any window Dear ImGui reports its 400-pixel fallback window, so
    // the figure stands at x 250 and the graph at x 120.
    int textPixels = 0, graphPixels = 0;
    for (int y = 25; y < 50; ++y)
        for (int x = 250; x < 400; ++x) {
            const uint8_t* p = shot.getData(x, y);
            const bool green = p[1] > 150 && p[0] < 100 && p[2] < 100, red = p[0] > 150 && p[1] < 100 && p[2] < 100;
            textPixels += green || red;
        }
    for (int y = 85; y < 160; ++y)
        for (int x = 120; x < 400; ++x) {
            const uint8_t* p = shot.getData(x, y);
            graphPixels += std::abs(p[0] - 115) + std::abs(p[1] - 158) + std::abs(p[2] - 204) > 60;
        }
    EXPECT_GT(textPixels, 40);
    EXPECT_GT(graphPixels, 400);
}

} // namespace
