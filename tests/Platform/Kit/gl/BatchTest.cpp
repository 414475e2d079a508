/*
 * Draws into small framebuffers through the batch, stock drawing and texture helpers, then reads
 * pixels or GL state back to check the result. The drawing tests share one order: create the
 * framebuffer, bind it, set viewport and matrices through scoped objects, draw, and read back.
 * Surfaces are read with row 0 at the top, so tests that think in GL rows flip the y coordinate.
 * The remaining tests check that nested scopes put GL state back and that mipmaps of a texture
 * array keep its layers apart.
 */
#include "Platform/Kit/gl/Batch.h"
#include "Platform/Kit/gl/Context.h"
#include "Platform/Kit/gl/Draw.h"
#include "Platform/Kit/gl/Fbo.h"
#include "Platform/Kit/gl/Scoped.h"
#include "Platform/Kit/gl/Texture3d.h"

#include "Support/GLTest.h"

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include <vector>

namespace {

using namespace Kit::gl;
using Kit::geom::Attrib;
using BatchTest = GLTest;

// Counts the pixels of a framebuffer whose red channel is set.
int litPixels(const FboRef& fbo) {
    // Reads the whole framebuffer back, so the count covers stray pixels outside the expected
    // shapes too.
    auto pixels = fbo->readPixels8u(fbo->getBounds());
    int lit = 0;
    for (int y = 0; y < pixels.getHeight(); ++y)
        for (int x = 0; x < pixels.getWidth(); ++x)
            lit += pixels.getData(x, y)[0] > 127;
    return lit;
}

TEST_F(BatchTest, InstancedBatchDrawsOneQuadPerInstance) {
    constexpr int side = 64, quads = 5;
    // A 4 x 4 pixel quad with 16-bit indices; each instance moves it by its offset.
    const std::vector<glm::vec2> corners = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    // Two triangles share the diagonal from corner 0 to corner 2; GL's fill rules give each pixel
    // on it to one triangle only, so a quad lights exactly 16 pixels.
    const std::vector<uint16_t> indices = {0, 1, 2, 0, 2, 3};
    auto mesh = VboMesh::create(4, GL_TRIANGLES, {VboMesh::Layout().attrib(Attrib::POSITION, 2)}, 6, GL_UNSIGNED_SHORT);
    mesh->bufferAttrib(Attrib::POSITION, corners);
    // The size is in bytes: 6 indices of 2 bytes make 12, matching the GL_UNSIGNED_SHORT type the
    // mesh was created with.
    mesh->bufferIndices(indices.size() * sizeof(uint16_t), indices.data());
    std::vector<glm::vec4> offsets;
    // Steps of 10 and 6 exceed the quad's 4 pixels, so no two quads overlap and the lit counts
    // simply add up. The last one starts at (42, 25) and still fits in the 64 pixel target.
    for (int i = 0; i < quads; ++i)
        offsets.emplace_back(float(i * 10 + 2), float(i * 6 + 1), 0.0f, 1.0f);
    auto instances = Vbo::create(GL_ARRAY_BUFFER, offsets.size() * sizeof(glm::vec4), offsets.data(), GL_DYNAMIC_DRAW);
    // The final 1 is the instance divisor: the attribute advances once per instance. With 0 it
    // would advance per vertex and pull the corners of a quad apart.
    mesh->appendVbo(Kit::geom::BufferLayout().append(Attrib::CUSTOM_0, 4, sizeof(glm::vec4), 0, 1), instances);

    auto program = GlslProg::create(GlslProg::Format()
                                        .vertex(R"(#version 450
                                            uniform mat4 kitModelViewProjection;
                                            in vec2 kitPosition;
                                            in vec4 instanceOffset;
                                            void main() { gl_Position = kitModelViewProjection * vec4(kitPosition + instanceOffset.xy, 0.0, 1.0); })")
                                        .fragment(R"(#version 450
                                            uniform vec4 kitColor;
                                            out vec4 colour;
                                            void main() { colour = kitColor; })"));
    // The shader's name for the offset is its own, so the batch has to be told which mesh
    // attribute feeds it.
    auto batch = Batch::create(mesh, program, {{Attrib::CUSTOM_0, "instanceOffset"}});
    auto fbo = Fbo::create(side, side);
    ScopedFramebuffer bound(fbo);
    ScopedViewport viewport(side, side);
    ScopedMatrices matrices;
    // Passing false puts the origin at the lower left, so y in the offsets counts GL rows from the
    // bottom.
    setMatricesWindow(side, side, false);
    ScopedColor red(1.0f, 0.0f, 0.0f);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    batch->drawInstanced(quads);
    // Five quads of 4 x 4 pixels give 80 lit pixels; a missing, overlapping or clipped instance
    // would lower the count.
    EXPECT_EQ(litPixels(fbo), quads * 16);
    auto pixels = fbo->readPixels8u(fbo->getBounds());
    // Instance 3 covers x 32..35, GL rows 19..22.
    EXPECT_EQ(pixels.getData(33, side - 1 - 20)[0], 255);
    // Column 37 lies in the gap between instance 3, which ends at 35, and instance 4, which starts
    // at 42.
    EXPECT_EQ(pixels.getData(37, side - 1 - 20)[0], 0);

    glClear(GL_COLOR_BUFFER_BIT);
    // The instance count comes from the call, not from the buffer: with five offsets still stored,
    // only the first two are drawn, giving 32 pixels.
    batch->drawInstanced(2);
    EXPECT_EQ(litPixels(fbo), 2 * 16);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(BatchTest, StockShaderDrawsRectanglesInWindowPixels) {
    auto fbo = Fbo::create(32, 32);
    ScopedFramebuffer bound(fbo);
    ScopedViewport viewport(32, 32);
    ScopedMatrices matrices;
    setMatricesWindow(32, 32);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    {
        // The colour scope closes before the checks, so that the draw colour can be tested for its
        // return to white at the end.
        ScopedColor red(1.0f, 0.0f, 0.0f);
        drawSolidRect(Kit::Rectf(4, 2, 12, 6)); // upper left origin: rows 2..5 from the top
    }
    auto pixels = fbo->readPixels8u(fbo->getBounds());
    // The rectangle runs from 4 to 12 and from 2 to 6 with the far edges excluded, so it covers 8
    // columns and 4 rows.
    EXPECT_EQ(litPixels(fbo), 8 * 4);
    EXPECT_EQ(pixels.getData(4, 2)[0], 255);
    // Row 6 is the first one below the rectangle. If y had been flipped, the rectangle would sit
    // near the bottom and the check at row 2 would fail.
    EXPECT_EQ(pixels.getData(4, 6)[0], 0);
    EXPECT_EQ(getDrawColor(), glm::vec4(1.0f));
}

TEST_F(BatchTest, TextureDrawnWithExplicitCoordinatesKeepsItsWayUp) {
    Kit::Surface8u image(2, 2, true);
    const uint8_t red[4] = {255, 0, 0, 255}, blue[4] = {0, 0, 255, 255};
    std::copy(red, red + 4, image.getData(0, 0)); // upper left red, the rest blue
    for (auto [x, y] : {std::pair{1, 0}, {0, 1}, {1, 1}})
        std::copy(blue, blue + 4, image.getData(x, y));
    // Nearest filtering turns each texel into a solid 8 x 8 block in the 16 x 16 target; linear
    // filtering would blend red and blue between them.
    auto texture = Texture2d::create(image, Texture2d::Format().magFilter(GL_NEAREST).minFilter(GL_NEAREST));
    auto fbo = Fbo::create(16, 16);
    ScopedFramebuffer bound(fbo);
    ScopedViewport viewport(16, 16);
    ScopedMatrices matrices;
    setMatricesWindow(16, 16);
    draw(texture, Kit::Rectf(0, 0, 16, 16));
    auto pixels = fbo->readPixels8u(fbo->getBounds());
    // (2, 2) lies inside the upper left block, which is red only if the image was not turned over;
    // (12, 12) lies in the blue lower right block.
    EXPECT_EQ(pixels.getData(2, 2)[0], 255);
    EXPECT_EQ(pixels.getData(12, 12)[2], 255);
}

TEST_F(BatchTest, ScopedStateIsRestoredAfterNesting) {
    auto outer = Fbo::create(8, 8);
    auto inner = Fbo::create(8, 8);
    auto program = GlslProg::create("#version 450\nvoid main() { gl_Position = vec4(0.0); }",
                                     "#version 450\nout vec4 c;\nvoid main() { c = vec4(1.0); }");
    auto texture = Texture2d::create(4, 4);
    // The baseline differs from the values used in the scopes, so a scope that restored a fixed
    // default, such as texture unit 0, would be caught.
    glViewport(1, 2, 3, 4);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glLineWidth(1.0f);
    glActiveTexture(GL_TEXTURE2);
    auto integer = [](GLenum name) {
        GLint value = 0;
        glGetIntegerv(name, &value);
        return value;
    };
    {
        ScopedFramebuffer a(outer);
        ScopedViewport v1(0, 0, 8, 8);
        ScopedBlendAlpha blend;
        ScopedGlslProg p(program);
        {
            // These objects are destroyed in reverse order at the closing brace, each handing back
            // the state it found, which here is partly the outer scope's state.
            ScopedFramebuffer b(inner);
            ScopedViewport v2(2, 2, 4, 4);
            ScopedDepth depth(false);
            ScopedFaceCulling cull(true, GL_FRONT);
            ScopedScissor scissor(1, 1, 2, 2);
            ScopedColorMask mask(true, false, true, false);
            ScopedPolygonOffset offset(1.0f, 2.0f);
            // Binds on unit 5 while unit 2 is active, so both the binding on unit 5 and the active
            // unit have to survive.
            ScopedTextureBind bind(*texture, 5);
            ScopedLineWidth width(1.0f);
            ScopedBlend noBlend(false);
            EXPECT_EQ(integer(GL_DRAW_FRAMEBUFFER_BINDING), GLint(inner->getId()));
            EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
            EXPECT_FALSE(glIsEnabled(GL_BLEND));
            EXPECT_EQ(getBoundGlslProg(), program.get());
        }
        EXPECT_EQ(integer(GL_DRAW_FRAMEBUFFER_BINDING), GLint(outer->getId()));
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        // The inner viewport was 4 wide, so 8 shows a return to the outer scope's value and not to
        // the baseline width of 3.
        EXPECT_EQ(viewport[2], 8);
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
        EXPECT_EQ(integer(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
        EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
        EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
    }
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 1);
    EXPECT_EQ(viewport[3], 4);
    EXPECT_EQ(integer(GL_DRAW_FRAMEBUFFER_BINDING), 0);
    EXPECT_EQ(integer(GL_CURRENT_PROGRAM), 0);
    EXPECT_EQ(getBoundGlslProg(), nullptr);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(integer(GL_DEPTH_FUNC), GL_LESS);
    EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE2);
    GLboolean mask[4];
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    // Green and alpha are the channels the inner scope switched off.
    EXPECT_TRUE(mask[1] && mask[3]);
    // Texture bindings are read for the active unit, so unit 5 has to be selected before asking
    // what is bound there.
    glActiveTexture(GL_TEXTURE5);
    EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), 0);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_DEPTH_TEST);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(BatchTest, TextureArrayFromLayersWithMipmaps) {
    constexpr int side = 8, layers = 3;
    std::vector<uint8_t> texels(side * side * 4 * layers);
    // Fills the layers with 40, 80 and 120 in all four channels; within a layer all texels are
    // equal, so averaging must not change them.
    for (int layer = 0; layer < layers; ++layer)
        std::fill_n(texels.begin() + layer * side * side * 4, side * side * 4, uint8_t(40 * (layer + 1)));
    auto array = Texture3d::create(texels.data(), GL_RGBA, side, side, layers,
                                   Texture3d::Format().target(GL_TEXTURE_2D_ARRAY).internalFormat(GL_RGBA8).mipmap());
    EXPECT_EQ(array->getTarget(), GLenum(GL_TEXTURE_2D_ARRAY));
    // 8, 4, 2 and 1 pixels a side make four levels.
    EXPECT_EQ(array->getMipLevels(), 4);
    // The smallest level of each layer averages that layer alone.
    std::vector<uint8_t> smallest(4 * layers);
    // Level 3 is one pixel per layer, so three layers of four bytes fill the 12-byte buffer
    // exactly.
    array->getData(GL_RGBA, GL_UNSIGNED_BYTE, smallest.data(), smallest.size(), 3);
    EXPECT_EQ(smallest[0], 40);
    // Byte 8 is the red of the third layer, 40 * 3. A filter that mixed layers, as for a volume
    // texture, would pull it away from 120.
    EXPECT_EQ(smallest[8], 120);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
