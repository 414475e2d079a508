/*
 * Saves pieces of OpenGL and kit state and puts them back when a scope ends. Most constructors
 * read the current values and then set new ones, and the destructors write the saved values back.
 * The queries ask the context current on the calling thread, so the same one has to be current at
 * both ends. Objects touching the same state rely on being destroyed in reverse order of
 * construction, as C++ locals are. The matrix and colour scopes go through the kit's own
 * functions, while ScopedDrawState takes a broad snapshot for other code to draw under.
 */
#include "Platform/Kit/gl/Scoped.h"

#include "Platform/Kit/gl/Context.h"

#include <epoxy/gl.h>

namespace Kit::gl {

namespace {

void setCapability(GLenum capability, bool enable) {
    if (enable)
        glEnable(capability);
    else
        glDisable(capability);
}

// The zero start matters if the query fails: GL then leaves the value untouched and the caller
// gets 0.
GLint integer(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// Maps a bind target to the query that reports its current binding. GL_TEXTURE_2D takes the
// default; another target needs its own case here before ScopedTextureBind can save its binding.
GLenum bindingQueryOf(GLenum target) {
    switch (target) {
    case GL_TEXTURE_RECTANGLE: return GL_TEXTURE_BINDING_RECTANGLE;
    case GL_TEXTURE_2D_ARRAY: return GL_TEXTURE_BINDING_2D_ARRAY;
    case GL_TEXTURE_3D: return GL_TEXTURE_BINDING_3D;
    case GL_TEXTURE_CUBE_MAP: return GL_TEXTURE_BINDING_CUBE_MAP;
    case GL_TEXTURE_2D_MULTISAMPLE: return GL_TEXTURE_BINDING_2D_MULTISAMPLE;
    case GL_TEXTURE_1D: return GL_TEXTURE_BINDING_1D;
    default: return GL_TEXTURE_BINDING_2D;
    }
}

} // namespace

ScopedGlslProg::ScopedGlslProg(const GlslProgRef& program) : ScopedGlslProg(program.get()) {}

// Two records are saved, the kit's pointer to its bound program and GL's own handle, because a
// plain glUseProgram changes only the second. A null program passes null to the kit and binds
// handle 0. The previous program is held by raw pointer, so this object does not keep it alive.
ScopedGlslProg::ScopedGlslProg(const GlslProg* program) : previousProgram(getBoundGlslProg()) {
    previousHandle = integer(GL_CURRENT_PROGRAM);
    setBoundGlslProg(program);
    glUseProgram(program ? program->getHandle() : 0);
}

ScopedGlslProg::~ScopedGlslProg() {
    setBoundGlslProg(previousProgram);
    glUseProgram(GLuint(previousHandle));
}

ScopedFramebuffer::ScopedFramebuffer(const FboRef& fbo, GLenum target) : target(target) {
    save();
    fbo->bind(target);
}

ScopedFramebuffer::ScopedFramebuffer(GLuint framebuffer, GLenum target) : target(target) {
    save();
    glBindFramebuffer(target, framebuffer);
}

// Has to run before the new bind, since binding to GL_FRAMEBUFFER replaces the draw and read
// bindings at once.
void ScopedFramebuffer::save() {
    previousDraw = integer(GL_DRAW_FRAMEBUFFER_BINDING);
    previousRead = integer(GL_READ_FRAMEBUFFER_BINDING);
}

ScopedFramebuffer::~ScopedFramebuffer() {
    // Only what the target touched is restored: GL_FRAMEBUFFER passes both tests,
    // GL_DRAW_FRAMEBUFFER just this one and GL_READ_FRAMEBUFFER just the next.
    if (target != GL_READ_FRAMEBUFFER)
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(previousDraw));
    if (target != GL_DRAW_FRAMEBUFFER)
        glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(previousRead));
}

ScopedViewport::ScopedViewport(int x, int y, int width, int height) {
    glGetIntegerv(GL_VIEWPORT, previous.data());
    glViewport(x, y, width, height);
}

ScopedViewport::~ScopedViewport() { glViewport(previous[0], previous[1], previous[2], previous[3]); }

// The switch is read in the initialiser, before the body turns the test on. The box is saved even
// if the test was off, since GL keeps it either way.
ScopedScissor::ScopedScissor(int x, int y, int width, int height) : wasEnabled(glIsEnabled(GL_SCISSOR_TEST)) {
    glGetIntegerv(GL_SCISSOR_BOX, previous.data());
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, width, height);
}

ScopedScissor::~ScopedScissor() {
    glScissor(previous[0], previous[1], previous[2], previous[3]);
    setCapability(GL_SCISSOR_TEST, wasEnabled);
}

ScopedState::ScopedState(GLenum capability, bool enable) : capability(capability), wasEnabled(glIsEnabled(capability)) {
    setCapability(capability, enable);
}

ScopedState::~ScopedState() { setCapability(capability, wasEnabled); }

// The factors are saved even for the constructor that only switches blending, because the shared
// destructor writes them back regardless. Left at their initial 0 they would restore GL_ZERO for
// every factor.
void ScopedBlend::save() {
    wasEnabled = glIsEnabled(GL_BLEND);
    sourceRgb = integer(GL_BLEND_SRC_RGB);
    destinationRgb = integer(GL_BLEND_DST_RGB);
    sourceAlpha = integer(GL_BLEND_SRC_ALPHA);
    destinationAlpha = integer(GL_BLEND_DST_ALPHA);
}

ScopedBlend::ScopedBlend(bool enable) {
    save();
    setCapability(GL_BLEND, enable);
}

ScopedBlend::ScopedBlend(GLenum source, GLenum destination) : ScopedBlend(source, destination, source, destination) {}

ScopedBlend::ScopedBlend(GLenum sRgb, GLenum dRgb, GLenum sAlpha, GLenum dAlpha) {
    save();
    glEnable(GL_BLEND);
    glBlendFuncSeparate(sRgb, dRgb, sAlpha, dAlpha);
}

ScopedBlend::~ScopedBlend() {
    glBlendFuncSeparate(GLenum(sourceRgb), GLenum(destinationRgb), GLenum(sourceAlpha), GLenum(destinationAlpha));
    setCapability(GL_BLEND, wasEnabled);
}

ScopedBlendAlpha::ScopedBlendAlpha() : ScopedBlend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA) {}

// Scales the source by its alpha and keeps the destination whole. Under the default add equation,
// a source of 0.5 at alpha 0.5 over 0.25 gives 0.5 * 0.5 + 0.25 = 0.5.
ScopedBlendAdditive::ScopedBlendAdditive() : ScopedBlend(GL_SRC_ALPHA, GL_ONE) {}

ScopedDepthTest::ScopedDepthTest(bool enable) : wasEnabled(glIsEnabled(GL_DEPTH_TEST)) {
    previousFunction = integer(GL_DEPTH_FUNC);
    setCapability(GL_DEPTH_TEST, enable);
}

// The delegated constructor has already saved the old function when this body replaces it.
ScopedDepthTest::ScopedDepthTest(bool enable, GLenum function) : ScopedDepthTest(enable) { glDepthFunc(function); }

ScopedDepthTest::~ScopedDepthTest() {
    glDepthFunc(GLenum(previousFunction));
    setCapability(GL_DEPTH_TEST, wasEnabled);
}

ScopedDepthWrite::ScopedDepthWrite(bool enable) {
    glGetBooleanv(GL_DEPTH_WRITEMASK, &previous);
    glDepthMask(enable ? GL_TRUE : GL_FALSE);
}

ScopedDepthWrite::~ScopedDepthWrite() { glDepthMask(previous); }

// The face is set even when culling is being switched off, so both the switch and the face are
// saved and restored in either case.
ScopedFaceCulling::ScopedFaceCulling(bool enable, GLenum face) : wasEnabled(glIsEnabled(GL_CULL_FACE)) {
    previousFace = integer(GL_CULL_FACE_MODE);
    setCapability(GL_CULL_FACE, enable);
    glCullFace(face);
}

ScopedFaceCulling::~ScopedFaceCulling() {
    glCullFace(GLenum(previousFace));
    setCapability(GL_CULL_FACE, wasEnabled);
}

ScopedColorMask::ScopedColorMask(bool red, bool green, bool blue, bool alpha) {
    glGetBooleanv(GL_COLOR_WRITEMASK, previous.data());
    glColorMask(red, green, blue, alpha);
}

ScopedColorMask::~ScopedColorMask() { glColorMask(previous[0], previous[1], previous[2], previous[3]); }

ScopedPolygonOffset::ScopedPolygonOffset(float factor, float units) : wasEnabled(glIsEnabled(GL_POLYGON_OFFSET_FILL)) {
    glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &previousFactor);
    glGetFloatv(GL_POLYGON_OFFSET_UNITS, &previousUnits);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(factor, units);
}

ScopedPolygonOffset::~ScopedPolygonOffset() {
    glPolygonOffset(previousFactor, previousUnits);
    setCapability(GL_POLYGON_OFFSET_FILL, wasEnabled);
}

// GL reports the active unit as an enum, GL_TEXTURE0 plus the index, so the destructor passes it
// back with nothing added.
ScopedActiveTexture::ScopedActiveTexture(uint8_t unit) : previous(integer(GL_ACTIVE_TEXTURE)) {
    glActiveTexture(GL_TEXTURE0 + unit);
}

ScopedActiveTexture::~ScopedActiveTexture() { glActiveTexture(GLenum(previous)); }

ScopedTextureBind::ScopedTextureBind(const TextureBase& texture, uint8_t unit)
    : ScopedTextureBind(texture.getTarget(), texture.getId(), unit) {}

ScopedTextureBind::ScopedTextureBind(GLenum target, GLuint texture, uint8_t unit) : target(target), unit(unit) {
    previousActive = integer(GL_ACTIVE_TEXTURE);
    glActiveTexture(GL_TEXTURE0 + unit);
    // The binding query answers for the active unit, so the switch must come first. If unit 2 is
    // asked for while unit 0 is active, querying earlier would save unit 0's texture and later put
    // it into unit 2.
    previousTexture = integer(bindingQueryOf(target));
    glBindTexture(target, texture);
}

ScopedTextureBind::~ScopedTextureBind() {
    // Code inside the scope may have switched units, so the unit is selected again before the
    // rebind. The caller's active unit goes back last.
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(target, GLuint(previousTexture));
    glActiveTexture(GLenum(previousActive));
}

ScopedLineWidth::ScopedLineWidth(float width) {
    glGetFloatv(GL_LINE_WIDTH, &previous);
    glLineWidth(width);
}

ScopedLineWidth::~ScopedLineWidth() { glLineWidth(previous); }

// Code inside the scope must balance its own pushes and pops, or the destructor's pop takes off
// the wrong level.
ScopedMatrices::ScopedMatrices() { pushMatrices(); }
ScopedMatrices::~ScopedMatrices() { popMatrices(); }

ScopedModelMatrix::ScopedModelMatrix() { pushModelMatrix(); }
ScopedModelMatrix::~ScopedModelMatrix() { popModelMatrix(); }

ScopedColor::ScopedColor(const glm::vec4& rgba) : previous(getDrawColor()) { color(rgba); }
ScopedColor::~ScopedColor() { color(previous); }

ScopedDebugGroup::ScopedDebugGroup(const char* label) {
    // A length of -1 tells GL that the label is null-terminated.
    glPushDebugGroup(GL_DEBUG_SOURCE_APPLICATION, 0, -1, label);
}
ScopedDebugGroup::~ScopedDebugGroup() { glPopDebugGroup(); }

// Records state for the destructor and sets nothing new except the active texture unit, which
// stays on textureUnit for the code inside the scope.
ScopedDrawState::ScopedDrawState(int textureUnit) : textureUnit(textureUnit) {
    program = integer(GL_CURRENT_PROGRAM);
    vertexArray = integer(GL_VERTEX_ARRAY_BINDING);
    arrayBuffer = integer(GL_ARRAY_BUFFER_BINDING);
    uniformBuffer = integer(GL_UNIFORM_BUFFER_BINDING);
    framebuffer = integer(GL_DRAW_FRAMEBUFFER_BINDING);
    activeTexture = integer(GL_ACTIVE_TEXTURE);
    // The caller's active unit is already saved above; the switch makes the next query read the
    // binding of textureUnit.
    glActiveTexture(GL_TEXTURE0 + textureUnit);
    texture = integer(GL_TEXTURE_BINDING_2D);
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    glGetIntegerv(GL_SCISSOR_BOX, scissorBox.data());
    blendSrcRgb = integer(GL_BLEND_SRC_RGB);
    blendDstRgb = integer(GL_BLEND_DST_RGB);
    blendSrcAlpha = integer(GL_BLEND_SRC_ALPHA);
    blendDstAlpha = integer(GL_BLEND_DST_ALPHA);
    blendEqRgb = integer(GL_BLEND_EQUATION_RGB);
    blendEqAlpha = integer(GL_BLEND_EQUATION_ALPHA);
    blend = glIsEnabled(GL_BLEND);
    depthTest = glIsEnabled(GL_DEPTH_TEST);
    cullFace = glIsEnabled(GL_CULL_FACE);
    scissorTest = glIsEnabled(GL_SCISSOR_TEST);
    stencilTest = glIsEnabled(GL_STENCIL_TEST);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
}

ScopedDrawState::~ScopedDrawState() {
    // Sets GL's handle only; this class neither reads nor writes the kit's own record of the bound
    // program.
    glUseProgram(GLuint(program));
    // The index buffer binding is part of the vertex array and returns with it. The
    // GL_ARRAY_BUFFER binding is not, so it needs its own call.
    glBindVertexArray(GLuint(vertexArray));
    glBindBuffer(GL_ARRAY_BUFFER, GLuint(arrayBuffer));
    glBindBuffer(GL_UNIFORM_BUFFER, GLuint(uniformBuffer));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(framebuffer));
    glActiveTexture(GL_TEXTURE0 + textureUnit);
    glBindTexture(GL_TEXTURE_2D, GLuint(texture));
    glActiveTexture(GLenum(activeTexture));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glScissor(scissorBox[0], scissorBox[1], scissorBox[2], scissorBox[3]);
    glBlendEquationSeparate(GLenum(blendEqRgb), GLenum(blendEqAlpha));
    glBlendFuncSeparate(GLenum(blendSrcRgb), GLenum(blendDstRgb), GLenum(blendSrcAlpha), GLenum(blendDstAlpha));
    setCapability(GL_BLEND, blend);
    setCapability(GL_DEPTH_TEST, depthTest);
    setCapability(GL_CULL_FACE, cullFace);
    setCapability(GL_SCISSOR_TEST, scissorTest);
    setCapability(GL_STENCIL_TEST, stencilTest);
    glDepthMask(depthMask);
}

} // namespace Kit::gl
