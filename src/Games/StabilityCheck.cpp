/*
 * Fills a list of GPU layers, clears them to random colours and shows one of them over the window.
 * The list, the requested size and count, and the frame counter live in one static State that the
 * static methods share. Nothing is allocated at setup: the window's buttons call allocate, render
 * and clear. Each draw runs the window first, then the frame counter, then the picture, so a
 * pressed button already affects the layer drawn in that frame.
 */
#include "Games/StabilityCheck.h"

#include "Graphics/GUI/ImGui/Context.h"
#include "Graphics/GUI/ImGui/Scoped.h"
#include "Platform/Kit/App.h"
#include "Platform/Kit/gl/Context.h"
#include "Platform/Kit/gl/Draw.h"
#include "Platform/Kit/gl/Scoped.h"
#include "Platform/Kit/gl/Stock.h"
#include "Simulation/Data/GPUData.h"
#include "Util/Random.h"

#include <epoxy/gl.h>

namespace Games {

namespace {

constexpr int framesBetweenChoices = 30;
// Two RGBA textures of 32-bit floats.
constexpr int bytesPerTexel = 32;

// Two identical entries give each layer two colour textures; four 4-byte floats in each make 16
// bytes a texel, 32 for the pair.
const std::vector<Kit::gl::TextureFormat>& layerFormats() {
    static const std::vector<Kit::gl::TextureFormat> formats(
        2, Kit::gl::TextureFormat().internalFormat(GL_RGBA32F).dataType(GL_FLOAT));
    return formats;
}

} // namespace

StabilityCheck::~StabilityCheck() {
    // The buffers are GL objects: they go while the context is there.
    clear();
}

// Made on the first call and shared by every instance. The destructor empties only the layers, so
// the size and count typed in the window are still there when the mode is entered again.
StabilityCheck::State& StabilityCheck::state() {
    static State shared;
    return shared;
}

void StabilityCheck::setup(Kit::WindowRef, std::shared_ptr<SharedData>) {}

double StabilityCheck::estimatedMegabytes(glm::ivec2 size, std::int32_t count) {
    // Wide enough that a large request reads as large, not as a wrapped number.
    const std::int64_t bytes = std::int64_t(size.x) * size.y * count * bytesPerTexel;
    // The defaults, 512 x 512 with 32 layers, come to 268,435,456 bytes, shown as 256.00 MB.
    return double(bytes) / double(1 << 20);
}

void StabilityCheck::allocate() {
    State& s = state();
    // The old layers are freed before the first new one is made, so the two sets never occupy the
    // card together. If a constructor throws partway, the layers already made stay in the list.
    s.layers.clear();
    for (std::int32_t i = 0; i < s.layerCount; ++i)
        s.layers.push_back(std::make_unique<Simulation::Data::GPUData>(s.layerSize, 1, layerFormats(), true));
}

void StabilityCheck::render() {
    for (const auto& layer : state().layers) {
        const float blue = Util::randomUnitFloat();
        const float green = Util::randomUnitFloat();
        const float red = Util::randomUnitFloat();
        // Bound for one pass of the loop only, so the previous framebuffer is back before anything
        // is drawn to the window.
        Kit::gl::ScopedFramebuffer bound(layer->framebuffer);
        glClearColor(red, green, blue, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
}

void StabilityCheck::clear() { state().layers.clear(); }

void StabilityCheck::advanceFrame() {
    State& s = state();
    ++s.frameCounter;
    // The counter is raised first, so choices fall on frames 30, 60, 90 and so on; between them
    // shownLayer keeps its value even if the list changes.
    if (s.frameCounter % framesBetweenChoices != 0)
        return;
    s.shownLayer = s.layers.empty() ? 0 : std::int32_t(Util::randomEngine()() % s.layers.size());
}

void StabilityCheck::drawShown(glm::ivec2 size) {
    State& s = state();
    // Catches an empty list as well as an index left over from a longer one: after clear, a
    // shownLayer of 7 is compared with 0 and the plain colour is drawn until layers exist again.
    if (s.shownLayer >= std::int32_t(s.layers.size())) {
        glClearColor(0.0f, 0.5f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    Kit::gl::ScopedViewport viewport(size.x, size.y);
    Kit::gl::ScopedMatrices matrices;
    Kit::gl::setMatricesWindow(size.x, size.y);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const auto& texture = s.layers[s.shownLayer]->textures.front().texture;
    texture->bind(0);
    {
        Kit::gl::ScopedGlslProg program(Kit::gl::getStockTextureShader());
        // The v coordinate runs from 1 down to 0 across the rectangle, which flips the texture
        // vertically.
        Kit::gl::drawSolidRect(Kit::Rectf(0.0f, 0.0f, float(size.x), float(size.y)), {0.0f, 1.0f}, {1.0f, 0.0f});
    }
    texture->unbind(0);
}

void StabilityCheck::drawWindow() {
    State& s = state();
    ImGui::Context::instance().newFrame();
    ImGui::ScopedWindow window("Stability Check");
    if (ImGui::CollapsingHeader("Memory Check")) {
        // InputInt2 writes two consecutive ints from this address, so it relies on y lying
        // directly after x.
        ImGui::InputInt2("##layerSize", &s.layerSize.x);
        ImGui::InputInt("Count", &s.layerCount);
        ImGui::Text("Estimated Memory: %.2f MB", estimatedMegabytes(s.layerSize, s.layerCount));
        ImGui::Text("Current Layers: %d", int(s.layers.size()));
        if (ImGui::Button("Allocate"))
            allocate();
        if (ImGui::Button("Render"))
            render();
        if (ImGui::Button("Clear"))
            clear();
    }
}

void StabilityCheck::draw() {
    drawWindow();
    advanceFrame();
    drawShown(Kit::App::get()->getWindow()->getSize());
}

} // namespace Games
