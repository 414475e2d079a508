/*
 * Gives the instancing tests their models, their cameras and the means to measure what a draw left
 * on a canvas. A test first picks a camera with fromAbove or fromFront, which store it in view,
 * and then calls paint, which draws through whatever view holds at that moment. The canvas
 * measures compare pixels exactly; blobs and brightness take the pixel at (0, 0) as the
 * background, so a scene must leave that corner unpainted.
 */
#include "Graphics/Models/InstancingSupport.h"

#include "Graphics/DrawCoordinator.h"
#include "Graphics/Textures/Manager.h"

#include "Platform/Kit/Assets.h"
#include "Platform/Kit/gl/Context.h"
#include "Platform/Kit/gl/Scoped.h"

#include <epoxy/gl.h>

#include <vector>

void InstancingTest::SetUp() {
    GLTest::SetUp();
    Graphics::Textures::Manager::instance().add("ambient_occlusion", Kit::gl::TextureFormat());
    models = std::make_unique<Graphics::Models::Manager>(Kit::Assets::getPath("models"), folder / "models");
    lighting.diffuseLightingEnabled = false;
    lighting.ambientAmount = 1.0f;
    lighting.ambientColour = glm::vec3(1.0f);
}

Graphics::Models::DrawableModel InstancingTest::cube() { return models->getModel("cube_new"); }

Graphics::Models::DrawableModel InstancingTest::walker() { return models->getModel("walker"); }

// Takes the plain ModelData from loadFile instead of a finished model from getModel, because the
// bone streams and the animated flag have to be gone before the DrawableModel is built from it.
Graphics::Models::DrawableModel InstancingTest::stillWalker() {
    Graphics::Models::ModelData data = models->loadFile(Kit::Assets::getPath("models/walker.gltf"));
    data.animations.animated = false;
    data.boneWeights.clear();
    data.boneIndices.clear();
    return Graphics::Models::DrawableModel(data);
}

void InstancingTest::fromAbove(Canvas& canvas, glm::vec2 centre, float pixelsPerUnit) {
    // Half extents in world units: a canvas 200 pixels wide at 10 pixels per unit gives w = 10, so
    // the picture spans 20 units.
    const float w = float(canvas.width) / pixelsPerUnit / 2, h = float(canvas.height) / pixelsPerUnit / 2;
    view = Kit::CameraOrtho(-w, w, -h, h, 1.0f, 100.0f);
    // centre.y is a world z here. The camera looks straight down, so the y axis cannot serve as
    // up; with -z as up, smaller z lies higher in the picture. From a height of 50, the planes at
    // 1 and 100 take in y from 49 down to -50.
    view.lookAt(glm::vec3(centre.x, 50.0f, centre.y), glm::vec3(centre.x, 0.0f, centre.y), glm::vec3(0, 0, -1));
}

void InstancingTest::fromFront(Canvas& canvas, glm::vec2 centre, float pixelsPerUnit) {
    const float w = float(canvas.width) / pixelsPerUnit / 2, h = float(canvas.height) / pixelsPerUnit / 2;
    view = Kit::CameraOrtho(-w, w, -h, h, 1.0f, 100.0f);
    view.lookAt(glm::vec3(centre.x, centre.y, 50.0f), glm::vec3(centre.x, centre.y, 0.0f), glm::vec3(0, 1, 0));
}

void InstancingTest::paint(Canvas& canvas, const std::function<void()>& draw) {
    canvas.paint([&] {
        Kit::gl::ScopedMatrices matrices;
        Kit::gl::setMatrices(view);
        Kit::gl::ScopedDepth depth(true);
        draw();
    });
}

int blobs(const Canvas& canvas) {
    const glm::u8vec4 background = canvas.at(0, 0);
    std::vector<char> seen(size_t(canvas.width * canvas.height), 0);
    int count = 0;
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x) {
            if (seen[size_t(y * canvas.width + x)] || canvas.at(x, y) == background)
                continue;
            ++count;
            // Flood fill with its own stack. Pixels are marked when pushed, not when popped, so
            // none enters the stack twice.
            std::vector<glm::ivec2> open = {{x, y}};
            seen[size_t(y * canvas.width + x)] = 1;
            while (!open.empty()) {
                const glm::ivec2 p = open.back();
                open.pop_back();
                for (const glm::ivec2 d : {glm::ivec2(1, 0), glm::ivec2(-1, 0), glm::ivec2(0, 1), glm::ivec2(0, -1)}) {
                    const glm::ivec2 n = p + d;
                    if (n.x < 0 || n.y < 0 || n.x >= canvas.width || n.y >= canvas.height)
                        continue;
                    char& mark = seen[size_t(n.y * canvas.width + n.x)];
                    if (!mark && canvas.at(n.x, n.y) != background) {
                        mark = 1;
                        open.push_back(n);
                    }
                }
            }
        }
    return count;
}

double brightness(const Canvas& canvas) {
    const glm::u8vec4 background = canvas.at(0, 0);
    double sum = 0;
    int count = 0;
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x)
            if (canvas.at(x, y) != background) {
                const auto c = canvas.at(x, y);
                // The bytes are promoted to int before adding, so the sum of up to 765 does not
                // wrap. Pixels of (30, 60, 90) and (90, 90, 90) give 60 and 90, a mean of 75.
                sum += (c.r + c.g + c.b) / 3.0;
                ++count;
            }
    return count ? sum / count : 0.0;
}

int differences(const Canvas& a, const Canvas& b) {
    int count = 0;
    // The loops follow the size of a, so b must not be smaller. Background pixels are compared
    // too: a shape that moved counts both where it was and where it is now.
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            count += a.at(x, y) != b.at(x, y);
    return count;
}

std::vector<uint8_t> coordinatorImage(const Graphics::DrawCoordinator& coordinator) {
    const auto texture = coordinator.getTexture();
    // Makes image writes from earlier shaders visible to the texture read below.
    glMemoryBarrier(GL_TEXTURE_UPDATE_BARRIER_BIT);
    std::vector<uint8_t> image(size_t(texture->getWidth()) * size_t(texture->getHeight()));
    // Rows of single bytes must be packed without gaps. With the default alignment of 4, a row of
    // 5 pixels would take 8 bytes and no longer fit the vector's layout.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTextureImage(texture->getId(), 0, GL_RED, GL_UNSIGNED_BYTE, GLsizei(image.size()), image.data());
    return image;
}
