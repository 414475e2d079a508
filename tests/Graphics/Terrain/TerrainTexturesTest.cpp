// The land's noise binder, the normals and rock-depths volumes and the Halton points.
#include "Graphics/Terrain/HaltonPoints.h"
#include "Graphics/Terrain/LandNoiseTexture.h"
#include "Graphics/Terrain/NormalsTexture.h"
#include "Graphics/Terrain/RockDepthsTexture.h"
#include "Support/GLTest.h"

#include "Platform/Kit/gl/Exception.h"
#include "Platform/Kit/gl/Fbo.h"
#include "Platform/Kit/gl/GlslProg.h"
#include "Platform/Kit/gl/Scoped.h"

#include <epoxy/gl.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace Graphics::Terrain;

// Checks a point generator by its numbers and three textures by what OpenGL reports or draws. The
// Halton test is plain arithmetic; the others run in a GL fixture and ask the driver for bindings,
// sizes, formats and filters instead of relying on the wrappers. The noise test binds two programs
// in turn on one texture unit and compares the texture names found there. The normals test goes on
// to draw a single texel, since only a lookup shows the border colour at work. The last test asks
// for volumes one texel too large and expects an exception with the size in its text.
TEST(HaltonPoints, FollowTheRadicalInverseOfEachBase) {
    const auto points = haltonPoints(2, 3, 4);
    // The digits of the index are mirrored about the point: index 3 is 11 in base 2, giving 0.11 =
    // 0.75, and 10 in base 3, giving 0.01 = 1/9.
    const std::vector<glm::vec2> expected{{0.0f, 0.0f}, {0.5f, 1.0f / 3}, {0.25f, 2.0f / 3}, {0.75f, 1.0f / 9}};
    ASSERT_EQ(points.size(), expected.size());
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(points[i].x, expected[i].x, 1e-6f) << i;
        EXPECT_NEAR(points[i].y, expected[i].y, 1e-6f) << i;
    }
    for (const int count : {0, -3})
        EXPECT_TRUE(haltonPoints(2, 3, count).empty()) << count;
    // A negative index gives exactly zero, hence the comparison without a tolerance.
    EXPECT_EQ(radicalInverse(-5, 2), 0.0f);
}

class TerrainTextures : public GLTest {};

const char* vertexSource = "#version 450\nin vec4 kitPosition;\nvoid main() { gl_Position = kitPosition; }\n";
// Both uniforms feed the result, so the linker keeps them active and their locations can be found.
const char* fragmentSource = "#version 450\nuniform sampler2D noiseTexture;\nuniform vec2 noiseTextureSize;\n"
                             "out vec4 colour;\nvoid main() { colour = texture(noiseTexture, vec2(0.5) / noiseTextureSize); }\n";

TEST_F(TerrainTextures, LandNoiseIsLoadedOnceForEveryProgram) {
    auto first = Kit::gl::GlslProg::create(vertexSource, fragmentSource);
    auto second = Kit::gl::GlslProg::create(vertexSource, fragmentSource);
    GLint boundFirst = 0, boundSecond = 0, unit = -1;
    bindLandNoiseTexture(first);
    // GL_TEXTURE_BINDING_2D reports the active unit only, so unit 3 has to be selected before
    // either query.
    glActiveTexture(GL_TEXTURE3);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundFirst);
    bindLandNoiseTexture(second);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundSecond);
    glActiveTexture(GL_TEXTURE0);
    EXPECT_NE(boundFirst, 0);
    EXPECT_EQ(boundFirst, boundSecond) << "a second load would make a second texture";
    // The unit starts at -1, so a query that writes nothing cannot pass for unit 3.
    glGetUniformiv(second->getHandle(), second->getUniformLocation("noiseTexture"), &unit);
    EXPECT_EQ(unit, 3);
    GLint filter = 0;
    glGetTextureParameteriv(GLuint(boundFirst), GL_TEXTURE_MAG_FILTER, &filter);
    EXPECT_EQ(filter, GL_NEAREST);
}

TEST_F(TerrainTextures, NormalsVolumeHasItsFormatAndBorder) {
    auto normals = createNormalsTexture({16, 8});
    ASSERT_TRUE(normals);
    const GLuint id = normals->getId();
    GLint width = 0, height = 0, depth = 0, internal = 0, wrapS = 0, wrapR = 0, minFilter = 0;
    glGetTextureLevelParameteriv(id, 0, GL_TEXTURE_WIDTH, &width);
    glGetTextureLevelParameteriv(id, 0, GL_TEXTURE_HEIGHT, &height);
    glGetTextureLevelParameteriv(id, 0, GL_TEXTURE_DEPTH, &depth);
    glGetTextureLevelParameteriv(id, 0, GL_TEXTURE_INTERNAL_FORMAT, &internal);
    glGetTextureParameteriv(id, GL_TEXTURE_WRAP_S, &wrapS);
    glGetTextureParameteriv(id, GL_TEXTURE_WRAP_R, &wrapR);
    glGetTextureParameteriv(id, GL_TEXTURE_MIN_FILTER, &minFilter);
    EXPECT_EQ(glm::ivec3(width, height, depth), glm::ivec3(16, 8, 2));
    EXPECT_EQ(internal, GL_RGBA8);
    EXPECT_EQ(wrapS, GL_CLAMP_TO_BORDER);
    EXPECT_EQ(wrapR, GL_CLAMP_TO_EDGE);
    EXPECT_EQ(minFilter, GL_LINEAR);

    // A lookup beyond the map, drawn into one texel.
    auto program = Kit::gl::GlslProg::create(
        vertexSource, "#version 450\nuniform sampler3D normals;\nout vec4 colour;\n"
                      "void main() { colour = texture(normals, vec3(-3.0, 0.5, 0.25)); }\n");
    // The lookup at s = -3 lies wholly outside the map, so linear filtering mixes in no map texel;
    // r = 0.25 is the centre of the first of two layers, (0 + 0.5) / 2.
    auto target = Kit::gl::Fbo::create(1, 1);
    Kit::gl::ScopedFramebuffer scoped(target);
    glViewport(0, 0, 1, 1);
    // Mid-grey differs from the expected colour in every channel, so a point that was never drawn
    // fails the check.
    glClearColor(0.5f, 0.5f, 0.5f, 0.5f);
    glClear(GL_COLOR_BUFFER_BIT);
    normals->bind(0);
    program->bind();
    program->uniform("normals", 0);
    // A core profile draws nothing without a vertex array bound; with no array enabled, the
    // attribute takes the constant set below.
    GLuint vertexArray = 0;
    glCreateVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glVertexAttrib4f(0, 0.0f, 0.0f, 0.0f, 1.0f);
    // The point sits at the centre of the one-pixel viewport, and its size covers that pixel.
    glPointSize(4.0f);
    glDrawArrays(GL_POINTS, 0, 1);
    glBindVertexArray(0);
    glDeleteVertexArrays(1, &vertexArray);
    unsigned char texel[4] = {};
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    EXPECT_EQ(glm::ivec4(texel[0], texel[1], texel[2], texel[3]), glm::ivec4(0, 255, 0, 0));
}

TEST_F(TerrainTextures, RefusedVolumeThrowsNamingItsSize) {
    GLint largest = 0;
    glGetIntegerv(GL_MAX_3D_TEXTURE_SIZE, &largest);
    // The second side asked for becomes the height of the normals but the depth of the rock
    // volume, whose levels lie in the middle.
    const struct {
        const char* name;
        std::function<void()> make;
        std::string size;
    } cases[] = {
        {"normals", [&] { createNormalsTexture({largest + 1, 4}); }, std::to_string(largest + 1) + " x 4 x 2"},
        {"rock depths", [&] { createRockDepthsTexture({4, largest + 1}); },
         "4 x " + std::to_string(rockDepthLevels) + " x " + std::to_string(largest + 1)},
    };
    for (const auto& c : cases) {
        try {
            c.make();
            ADD_FAILURE() << c.name << ": a volume beyond the driver's largest side was made";
        } catch (const Kit::gl::Exception& failure) {
            const std::string text = failure.what();
            EXPECT_NE(text.find(c.size), std::string::npos) << c.name << ": " << text;
        }
        // An error left pending here would otherwise be blamed on the next case.
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << c.name;
    }
}

} // namespace
