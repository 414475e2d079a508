/*
 * Merges the pictures of its children into one by drawing a single rectangle over the whole target
 * with a program that can read them all. The children are rendered first, because each sets up a
 * framebuffer of its own; only then is the state for the merge put in place.
 */
#include "AssetRender/ImagePacker.h"

#include "Platform/Kit/CameraOrtho.h"
#include "Platform/Kit/Rect.h"
#include "Platform/Kit/gl/Context.h"
#include "Platform/Kit/gl/Draw.h"
#include "Platform/Kit/gl/Scoped.h"
#include "Platform/Kit/gl/Texture2d.h"

#include <epoxy/gl.h>

#include <string>

namespace AssetRender {

namespace {

// The packer programs read four inputs whatever the number of children.
constexpr int inputCount = 4;

} // namespace

Kit::gl::FboRef ImagePacker::render() {
    auto framebuffer = createFramebuffer();
    // Keeps the children's framebuffers alive until the draw, which reads their textures.
    std::vector<Kit::gl::FboRef> pictures;
    for (const auto& child : children)
        pictures.push_back(child->render());

    // Writes the shader's output unchanged, alpha included, instead of mixing it with the target.
    Kit::gl::ScopedBlend blend(GL_ONE, GL_ZERO);
    Kit::gl::ScopedDepthTest depth(false);
    Kit::gl::ScopedFramebuffer bound(framebuffer);
    Kit::gl::ScopedViewport viewport(size.x, size.y);
    Kit::gl::ScopedMatrices matrices;
    Kit::gl::ScopedGlslProg shader(program);
    for (int unit = 1; unit <= inputCount; ++unit)
        program->uniform("input" + std::to_string(unit), unit);
    // A bind lasts as long as its object, so the vector holds them past the loop.
    std::vector<std::unique_ptr<Kit::gl::ScopedTextureBind>> textures;
    for (size_t k = 0; k < pictures.size(); ++k)
        textures.push_back(std::make_unique<Kit::gl::ScopedTextureBind>(*pictures[k]->getColorTexture(), uint8_t(k + 1)));
    Kit::gl::setMatrices(Kit::CameraOrtho(0, float(size.x), float(size.y), 0, -1024, 1024));
    Kit::gl::drawSolidRect(Kit::Rectf(0, 0, float(size.x), float(size.y)), glm::vec2(0, 1), glm::vec2(1, 0));
    return framebuffer;
}

} // namespace AssetRender
