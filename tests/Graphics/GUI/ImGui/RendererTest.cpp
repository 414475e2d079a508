/*
 * Draws one developer-window frame twice, with the project's renderer and with Dear ImGui's
 * OpenGL3 backend, and compares the pixels. Both draw the same finished draw data into equal
 * offscreen targets, so a difference can only come from the renderers. The reference pass must
 * follow context->render(), which produces that data, and must come before a new frame starts. A
 * separate test without a context checks how code points are packed into glyph ranges.
 */
#include "Graphics/GUI/ImGui/Renderer.h"
#include "Graphics/GUI/ImGui/TestContext.h"
#include "Platform/Kit/ImageIo.h"
#include "Platform/Plot/Plot.h"
#include "Support/GLTest.h"

#include <backends/imgui_impl_opengl3.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

// An offscreen colour target the size of the frame.
struct Target {
    GLuint fbo = 0, colour = 0;
    int width, height;

    // Leaves the framebuffer bound with a matching viewport, so whatever draws next lands in this
    // target. Scissoring is switched off first because glClear obeys it and might clear only part
    // of the picture.
    Target(int w, int h) : width(w), height(h) {
        glGenTextures(1, &colour);
        glBindTexture(GL_TEXTURE_2D, colour);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
        glViewport(0, 0, w, h);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    ~Target() {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &fbo);
        glDeleteTextures(1, &colour);
    }
    // Binds its own framebuffer first, as another target may be bound by now. Rows come bottom
    // first, in OpenGL's order.
    std::vector<unsigned char> pixels() const {
        std::vector<unsigned char> data(size_t(width * height * 4));
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, data.data());
        return data;
    }
};

// Text, a line graph and a plot exercise different kinds of geometry. The fixed position and size
// keep the count of drawn pixels predictable.
void buildFrame() {
    const float series[] = {0, 4, 2, 8, 5, 9, 1, 7, 3, 6};
    ImGui::SetNextWindowPos(ImVec2(10, 10));
    ImGui::SetNextWindowSize(ImVec2(220, 170));
    ImGui::Begin("Frame under test");
    ImGui::Text("Developer window text 123");
    ImGui::PlotLines("##series", series, 10, 0, nullptr, 0.0f, 10.0f, ImVec2(180, 40));
    const float xs[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    // EndPlot may only be called when BeginPlot returned true.
    if (Plot::BeginPlot("##plot", ImVec2(180, 60))) {
        Plot::SetupAxes(nullptr, nullptr, Plot::AxisFlags_NoTickLabels, Plot::AxisFlags_NoTickLabels);
        Plot::PlotLine("line", xs, series, 10);
        Plot::EndPlot();
    }
    ImGui::End();
}

using ImGuiRendererTest = GLTest;

TEST_F(ImGuiRendererTest, DrawsAFrameAsDearImGuisOwnBackendDoes) {
    constexpr int width = 256, height = 192;
    auto context = makeTestContext({width, height});
    buildFrame();

    Target ours(width, height);
    context->render();
    const auto ourPixels = ours.pixels();

    Target reference(width, height);
    ASSERT_TRUE(ImGui_ImplOpenGL3_Init("#version 150"));
    // The backend normally creates these objects in its own NewFrame, which is not called here.
    ImGui_ImplOpenGL3_CreateDeviceObjects();
    glBindFramebuffer(GL_FRAMEBUFFER, reference.fbo);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    const auto referencePixels = reference.pixels();
    ImGui_ImplOpenGL3_Shutdown();

    int differing = 0, drawn = 0;
    for (size_t i = 0; i < ourPixels.size(); i += 4) {
        int worst = 0;
        for (size_t c = 0; c < 3; ++c)
            worst = std::max(worst, std::abs(int(ourPixels[i + c]) - int(referencePixels[i + c])));
        // A pixel differs when its worst colour channel is off by more than 3, which leaves room
        // for rounding. Alpha is not compared.
        differing += worst > 3;
        // 26, 51, 77 is the clear colour 0.1, 0.2, 0.3 in bytes, so other values mean something
        // was drawn there.
        drawn += ourPixels[i] != 26 || ourPixels[i + 1] != 51 || ourPixels[i + 2] != 77;
    }
    EXPECT_EQ(differing, 0);
    Kit::Surface8u shot(width, height, true);
    std::copy(ourPixels.begin(), ourPixels.end(), shot.getData());
    // Images start at the top row, while the pixels were read from the bottom up.
    shot.flipVertical();
    std::filesystem::create_directories("screenshots");
    Kit::writeImage("screenshots/imgui_renderer.png", shot);
    // The window covers most of its 220 x 170 rectangle.
    EXPECT_GT(drawn, 200 * 150);
}

TEST(ImGuiRendererRanges, RunsOfCodePointsCloseWithAZero) {
    struct Case {
        std::vector<uint32_t> points;
        std::vector<ImWchar> ranges;
    };
    // Each run becomes a first and last pair: 65, 66, 67 gives 65, 67 and the lone 70 gives 70,
    // 70. Order and repeats in the input do not matter, and an empty input still yields the
    // closing zero.
    const Case cases[] = {
        {{65, 66, 67, 70}, {65, 67, 70, 70, 0}},
        {{70, 65, 66, 67, 66}, {65, 67, 70, 70, 0}},
        // A list must not start with the zero that closes it: the first run starts at 48.
        {{0, 1, 2, 50, 51}, {50, 51, 0}},
        {{0, 1, 47, 48, 49}, {47, 49, 0}},
        {{0, 1, 100}, {100, 100, 0}},
        // Past 16 bits the atlas cannot index a glyph.
        {{32, 0x1F600}, {32, 32, 0}},
        {{}, {0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImGui::Renderer::rangesOf(c.points), c.ranges);
}

} // namespace
