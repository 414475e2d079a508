#pragma once

#include "Platform/Kit/gl/Fbo.h"
#include "Platform/Kit/gl/GlTypes.h"
#include "Platform/Kit/gl/GlslProg.h"
#include "Platform/Kit/gl/TextureBase.h"

#include <glm/vec4.hpp>

#include <array>
#include <cstdint>
#include <memory>

namespace Kit::gl {

// Each scoped object sets one piece of GL state and, when it ends, puts back
// exactly what it found, so they nest in any order.

class ScopedGlslProg {
public:
    explicit ScopedGlslProg(const GlslProgRef& program);
    explicit ScopedGlslProg(const GlslProg* program);
    ~ScopedGlslProg();
    ScopedGlslProg(const ScopedGlslProg&) = delete;
    ScopedGlslProg& operator=(const ScopedGlslProg&) = delete;

private:
    GLint previousHandle = 0;
    const GlslProg* previousProgram;
};

class ScopedFramebuffer {
public:
    explicit ScopedFramebuffer(const FboRef& fbo, GLenum target = 0x8D40 /* GL_FRAMEBUFFER */);
    explicit ScopedFramebuffer(GLuint framebuffer, GLenum target = 0x8D40);
    ~ScopedFramebuffer();
    ScopedFramebuffer(const ScopedFramebuffer&) = delete;
    ScopedFramebuffer& operator=(const ScopedFramebuffer&) = delete;

private:
    void save();
    GLenum target;
    GLint previousDraw = 0, previousRead = 0;
};

class ScopedViewport {
public:
    ScopedViewport(int x, int y, int width, int height);
    ScopedViewport(int width, int height) : ScopedViewport(0, 0, width, height) {}
    ~ScopedViewport();
    ScopedViewport(const ScopedViewport&) = delete;
    ScopedViewport& operator=(const ScopedViewport&) = delete;

private:
    std::array<GLint, 4> previous{};
};

class ScopedScissor {
public:
    ScopedScissor(int x, int y, int width, int height);
    ~ScopedScissor();
    ScopedScissor(const ScopedScissor&) = delete;
    ScopedScissor& operator=(const ScopedScissor&) = delete;

private:
    GLboolean wasEnabled = 0;
    std::array<GLint, 4> previous{};
};

// A named group around GL work, for GL debuggers and driver logs.
class ScopedDebugGroup {
public:
    explicit ScopedDebugGroup(const char* label);
    ~ScopedDebugGroup();
    ScopedDebugGroup(const ScopedDebugGroup&) = delete;
    ScopedDebugGroup& operator=(const ScopedDebugGroup&) = delete;
};

// Everything an interface renderer drawing over the scene may change: the
// bound program, vertex array, buffers, draw framebuffer and one texture
// unit's 2D texture, viewport and scissor box, blending and the depth, cull,
// scissor and stencil switches. Saved whole and put back whole.
class ScopedDrawState {
public:
    explicit ScopedDrawState(int textureUnit = 0);
    ~ScopedDrawState();
    ScopedDrawState(const ScopedDrawState&) = delete;
    ScopedDrawState& operator=(const ScopedDrawState&) = delete;

private:
    int textureUnit;
    GLint program = 0, vertexArray = 0, arrayBuffer = 0, uniformBuffer = 0, framebuffer = 0;
    GLint activeTexture = 0, texture = 0;
    std::array<GLint, 4> viewport{}, scissorBox{};
    GLint blendSrcRgb = 0, blendDstRgb = 0, blendSrcAlpha = 0, blendDstAlpha = 0, blendEqRgb = 0, blendEqAlpha = 0;
    GLboolean blend = 0, depthTest = 0, cullFace = 0, scissorTest = 0, stencilTest = 0, depthMask = 1;
};

// Enables or disables one capability (GL_BLEND, GL_CULL_FACE, GL_DEPTH_TEST, ...).
class ScopedState {
public:
    ScopedState(GLenum capability, bool enable);
    ~ScopedState();
    ScopedState(const ScopedState&) = delete;
    ScopedState& operator=(const ScopedState&) = delete;

private:
    GLenum capability;
    GLboolean wasEnabled = 0;
};

class ScopedBlend {
public:
    explicit ScopedBlend(bool enable);
    // Enabled with the factors for colour and alpha alike.
    ScopedBlend(GLenum source, GLenum destination);
    ScopedBlend(GLenum sourceRgb, GLenum destinationRgb, GLenum sourceAlpha, GLenum destinationAlpha);
    ~ScopedBlend();
    ScopedBlend(const ScopedBlend&) = delete;
    ScopedBlend& operator=(const ScopedBlend&) = delete;

private:
    void save();
    GLboolean wasEnabled = 0;
    GLint sourceRgb = 0, destinationRgb = 0, sourceAlpha = 0, destinationAlpha = 0;
};

// Source alpha over one minus source alpha.
class ScopedBlendAlpha : public ScopedBlend {
public:
    ScopedBlendAlpha();
};

class ScopedBlendAdditive : public ScopedBlend {
public:
    ScopedBlendAdditive();
};

class ScopedDepthTest {
public:
    explicit ScopedDepthTest(bool enable);
    ScopedDepthTest(bool enable, GLenum function);
    ~ScopedDepthTest();
    ScopedDepthTest(const ScopedDepthTest&) = delete;
    ScopedDepthTest& operator=(const ScopedDepthTest&) = delete;

private:
    GLboolean wasEnabled = 0;
    GLint previousFunction = 0;
};

class ScopedDepthWrite {
public:
    explicit ScopedDepthWrite(bool enable);
    ~ScopedDepthWrite();
    ScopedDepthWrite(const ScopedDepthWrite&) = delete;
    ScopedDepthWrite& operator=(const ScopedDepthWrite&) = delete;

private:
    GLboolean previous = 1;
};

// Depth test and depth writes together.
class ScopedDepth {
public:
    explicit ScopedDepth(bool enable) : test(enable), write(enable) {}

private:
    ScopedDepthTest test;
    ScopedDepthWrite write;
};

class ScopedFaceCulling {
public:
    explicit ScopedFaceCulling(bool enable, GLenum face = 0x0405 /* GL_BACK */);
    ~ScopedFaceCulling();
    ScopedFaceCulling(const ScopedFaceCulling&) = delete;
    ScopedFaceCulling& operator=(const ScopedFaceCulling&) = delete;

private:
    GLboolean wasEnabled = 0;
    GLint previousFace = 0;
};

class ScopedColorMask {
public:
    ScopedColorMask(bool red, bool green, bool blue, bool alpha);
    ~ScopedColorMask();
    ScopedColorMask(const ScopedColorMask&) = delete;
    ScopedColorMask& operator=(const ScopedColorMask&) = delete;

private:
    std::array<GLboolean, 4> previous{};
};

// Polygon offset for filled polygons.
class ScopedPolygonOffset {
public:
    ScopedPolygonOffset(float factor, float units);
    ~ScopedPolygonOffset();
    ScopedPolygonOffset(const ScopedPolygonOffset&) = delete;
    ScopedPolygonOffset& operator=(const ScopedPolygonOffset&) = delete;

private:
    GLboolean wasEnabled = 0;
    float previousFactor = 0.0f, previousUnits = 0.0f;
};

class ScopedActiveTexture {
public:
    explicit ScopedActiveTexture(uint8_t unit);
    ~ScopedActiveTexture();
    ScopedActiveTexture(const ScopedActiveTexture&) = delete;
    ScopedActiveTexture& operator=(const ScopedActiveTexture&) = delete;

private:
    GLint previous = 0;
};

// Binds a texture to a unit; the unit's previous binding of that target and
// the active unit come back afterwards.
class ScopedTextureBind {
public:
    ScopedTextureBind(const TextureBase& texture, uint8_t unit = 0);
    ScopedTextureBind(const std::shared_ptr<TextureBase>& texture, uint8_t unit = 0)
        : ScopedTextureBind(*texture, unit) {}
    ScopedTextureBind(GLenum target, GLuint texture, uint8_t unit = 0);
    ~ScopedTextureBind();
    ScopedTextureBind(const ScopedTextureBind&) = delete;
    ScopedTextureBind& operator=(const ScopedTextureBind&) = delete;

private:
    GLenum target;
    uint8_t unit;
    GLint previousActive = 0;
    GLint previousTexture = 0;
};

class ScopedLineWidth {
public:
    explicit ScopedLineWidth(float width);
    ~ScopedLineWidth();
    ScopedLineWidth(const ScopedLineWidth&) = delete;
    ScopedLineWidth& operator=(const ScopedLineWidth&) = delete;

private:
    float previous = 1.0f;
};

// The kit's matrix stacks (Context.h): all three, or one.
class ScopedMatrices {
public:
    ScopedMatrices();
    ~ScopedMatrices();
    ScopedMatrices(const ScopedMatrices&) = delete;
    ScopedMatrices& operator=(const ScopedMatrices&) = delete;
};

class ScopedModelMatrix {
public:
    ScopedModelMatrix();
    ~ScopedModelMatrix();
    ScopedModelMatrix(const ScopedModelMatrix&) = delete;
    ScopedModelMatrix& operator=(const ScopedModelMatrix&) = delete;
};

class ScopedColor {
public:
    explicit ScopedColor(const glm::vec4& rgba);
    ScopedColor(float red, float green, float blue, float alpha = 1.0f) : ScopedColor(glm::vec4(red, green, blue, alpha)) {}
    ~ScopedColor();
    ScopedColor(const ScopedColor&) = delete;
    ScopedColor& operator=(const ScopedColor&) = delete;

private:
    glm::vec4 previous;
};

} // namespace Kit::gl
