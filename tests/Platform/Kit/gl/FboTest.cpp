/*
 * Checks framebuffer objects by rendering, clearing or blitting into them and reading the pixels
 * back, and checks that unusable settings throw. The fixture owns an empty vertex array and draws
 * a single triangle from corners passed as a uniform, so the tests need no mesh code. Binding the
 * framebuffer and setting the viewport is left to each test and has to come before the draw.
 * Read-back surfaces start at the top row, hence the repeated conversion to GL rows.
 */
#include "Platform/Kit/gl/Fbo.h"
#include "Platform/Kit/gl/GlslProg.h"

#include "Support/GLTest.h"

#include <epoxy/gl.h>
#include <glm/glm.hpp>

namespace {

using Kit::gl::Fbo;
using Kit::gl::GlslProg;

// Shares the triangle drawing between tests and leaves neither a framebuffer nor a program bound
// for the next one.
class FboTest : public GLTest {
protected:
    void SetUp() override {
        // The base class goes first, since creating the vertex array below is already a GL call
        // and needs a current context.
        GLTest::SetUp();
        glCreateVertexArrays(1, &vertexArray);
    }
    void TearDown() override {
        glDeleteVertexArrays(1, &vertexArray);
        Fbo::unbindFramebuffer();
        glUseProgram(0);
    }

    // One triangle; gl_VertexID picks its corners, so no buffers are needed.
    void drawTriangle(const GlslProg& program, const glm::vec2 corners[3]) {
        // The uniform is set before the program is bound; the order does not matter to the
        // wrapper, but the program must be bound for the draw.
        program.uniform("corners", corners, 3);
        program.bind();
        // The core profile refuses to draw without a vertex array, even when no attribute is read.
        glBindVertexArray(vertexArray);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
    }

    GlslProg::Format triangleFormat(const char* fragment) {
        return GlslProg::Format()
            .vertex(R"(#version 450
                uniform vec2 corners[3];
                void main() { gl_Position = vec4(corners[gl_VertexID], 0.0, 1.0); })")
            .fragment(fragment);
    }

    GLuint vertexArray = 0;
};

// Each pixel's colour from its own coordinates, so a misplaced row or column shows.
const char* coordinateFragment = R"(#version 450
out vec4 colour;
void main() { colour = vec4(floor(gl_FragCoord.x) / 255.0, floor(gl_FragCoord.y) / 255.0, 0.5, 1.0); })";

TEST_F(FboTest, RenderReadsBackPixelByPixel) {
    constexpr int width = 64, height = 48;
    auto fbo = Fbo::create(width, height);
    auto program = GlslProg::create(triangleFormat(coordinateFragment));
    // One oversized triangle covers the whole clip square: its long edge, x + y = 2, just touches
    // the corner (1, 1). A quad would need a second triangle.
    const glm::vec2 cover[3] = {{-1.0f, -1.0f}, {3.0f, -1.0f}, {-1.0f, 3.0f}};
    fbo->bind();
    glViewport(0, 0, width, height);
    drawTriangle(*program, cover);

    auto pixels = fbo->readPixels8u(fbo->getBounds());
    ASSERT_EQ(pixels.getWidth(), width);
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x) {
            const uint8_t* pixel = pixels.getData(x, row);
            // For example, surface row 0 is GL row 47 and should hold 47 in green.
            const int glRow = height - 1 - row; // surface rows run from the top
            ASSERT_EQ(pixel[0], x) << x << "," << row;
            ASSERT_EQ(pixel[1], glRow) << x << "," << row;
            // 0.5 * 255 is 127.5, which is expected to round up.
            ASSERT_EQ(pixel[2], 128);
            ASSERT_EQ(pixel[3], 255);
        }
    // The colour texture holds the same pixels.
    auto texture = fbo->getColorTexture()->readSurface8u();
    EXPECT_EQ(texture.getData(10, 0)[1], height - 1);
}

TEST_F(FboTest, MultisampledFramebufferResolvesIntoItsTexture) {
    constexpr int side = 32;
    auto fbo = Fbo::create(side, side, Fbo::Format().samples(4));
    ASSERT_EQ(fbo->getSamples(), 4);
    // Multisampled rendering goes to one framebuffer and its resolved result to another, so the
    // two ids must differ.
    ASSERT_NE(fbo->getId(), fbo->getResolveId());
    auto program = GlslProg::create(triangleFormat(R"(#version 450
        out vec4 colour;
        void main() { colour = vec4(1.0); })"));
    // The lower-left half, cut along the diagonal through pixel centres' corners.
    const glm::vec2 half[3] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {-1.0f, 1.0f}};
    fbo->bind();
    glViewport(0, 0, side, side);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    drawTriangle(*program, half);

    auto pixels = fbo->readPixels8u(fbo->getBounds());
    // Counts pixels near the diagonal with in-between shades. The edge cuts the 32 pixels where x
    // + glRow is 31, and at least half of them must show partial coverage.
    int partial = 0;
    for (int row = 0; row < side; ++row)
        for (int x = 0; x < side; ++x) {
            // In pixels the edge is x + y = 32. A pixel lies wholly inside when x + glRow is at
            // most 30 and wholly outside from 32 on; the limits 29 and 33 below leave one diagonal
            // of slack on each side.
            const int glRow = side - 1 - row;
            const uint8_t red = pixels.getData(x, row)[0];
            if (x + glRow <= side - 3)
                ASSERT_EQ(red, 255) << x << "," << glRow;
            else if (x + glRow >= side + 1)
                ASSERT_EQ(red, 0) << x << "," << glRow;
            else if (red > 0 && red < 255)
                ++partial;
        }
    // Only coverage samples give the diagonal pixels shades between the two.
    EXPECT_GE(partial, side / 2);
}

TEST_F(FboTest, BlitScalesIntoAnotherFramebuffer) {
    auto source = Fbo::create(8, 8);
    auto target = Fbo::create(16, 16, Fbo::Format().disableDepth());
    source->bind();
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    target->bind();
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Stretches the 8 x 8 source to twice its width over GL rows 0 to 7 of the target, so the
    // upper half stays black.
    source->blitTo(target, source->getBounds(), Kit::Area(0, 0, 16, 8));
    auto pixels = target->readPixels8u(target->getBounds());
    EXPECT_EQ(pixels.getData(15, 15)[1], 255); // bottom rows (GL) are at the surface's end
    EXPECT_EQ(pixels.getData(15, 0)[1], 0);
}

TEST_F(FboTest, DepthTextureAndExtraColourAttachments) {
    auto extra = Kit::gl::Texture2d::create(
        16, 16, Kit::gl::Texture2d::Format().target(GL_TEXTURE_RECTANGLE).internalFormat(GL_RGBA32F));
    auto fbo = Fbo::create(16, 16, Fbo::Format().depthTexture().attachment(GL_COLOR_ATTACHMENT1, extra));
    ASSERT_TRUE(fbo->getDepthTexture());
    EXPECT_EQ(fbo->getDepthTexture()->getInternalFormat(), GL_DEPTH_COMPONENT24);
    EXPECT_EQ(fbo->getTexture2d(GL_COLOR_ATTACHMENT1), extra);
    fbo->bind();
    // -2 and 8 lie outside 0 to 1 and would be clamped in a normalised format; only a float
    // attachment keeps them.
    const float clear[4] = {0.25f, -2.0f, 8.0f, 1.0f};
    // The 1 is a draw buffer index, not an attachment, so this also relies on the framebuffer
    // having routed its second draw buffer to the extra texture.
    glClearBufferfv(GL_COLOR, 1, clear);
    auto pixels = fbo->readPixels32f(Kit::Area(3, 3, 4, 4), GL_COLOR_ATTACHMENT1);
    EXPECT_EQ(pixels.getData()[1], -2.0f);
}

TEST_F(FboTest, RefusedSizesAndSampleCountsThrow) {
    GLint largest = 0;
    glGetIntegerv(GL_MAX_FRAMEBUFFER_WIDTH, &largest);
    GLint mostSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &mostSamples);
    struct Case {
        int width, height, samples;
    };
    // Covers a zero, a negative and an oversized dimension, then too many samples. The limits come
    // from the driver, so the cases fail on any hardware.
    const Case cases[] = {{0, 16, 0}, {16, -1, 0}, {largest + 1, 16, 0}, {16, 16, mostSamples + 1}};
    for (const auto& c : cases)
        EXPECT_THROW(Fbo::create(c.width, c.height, Fbo::Format().samples(c.samples)), Kit::gl::FboException)
            << c.width << " x " << c.height << " with " << c.samples;
}

TEST_F(FboTest, IncompleteFramebufferThrows) {
    // An integer texture cannot share a multisampled framebuffer with a float one
    // on every driver, but a colour attachment of a depth format is never complete.
    auto depthAsColour = Kit::gl::Texture2d::create(8, 8, Kit::gl::Texture2d::Format().internalFormat(GL_DEPTH_COMPONENT24));
    EXPECT_THROW(Fbo::create(8, 8, Fbo::Format().attachment(GL_COLOR_ATTACHMENT0, depthAsColour)),
                 Kit::gl::FboException);
}

} // namespace
