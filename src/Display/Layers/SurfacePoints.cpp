#include "Display/Layers/SurfacePoints.h"

#include "Platform/Kit/Rect.h"
#include "Platform/Kit/gl/Context.h"
#include "Platform/Kit/gl/Draw.h"
#include "Platform/Kit/gl/Scoped.h"
#include "Platform/Kit/gl/Stock.h"

#include <epoxy/gl.h>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include <algorithm>
#include <limits>

namespace Display::Layers {

namespace {

GLint attachmentValue(GLuint framebuffer, GLenum attachment, GLenum parameter) {
    GLint value = 0;
    glGetNamedFramebufferAttachmentParameteriv(framebuffer, attachment, parameter, &value);
    return value;
}

glm::ivec2 attachmentSize(GLenum type, GLuint name) {
    glm::ivec2 size{0};
    if (type == GL_TEXTURE) {
        glGetTextureLevelParameteriv(name, 0, GL_TEXTURE_WIDTH, &size.x);
        glGetTextureLevelParameteriv(name, 0, GL_TEXTURE_HEIGHT, &size.y);
    } else if (type == GL_RENDERBUFFER) {
        glGetNamedRenderbufferParameteriv(name, GL_RENDERBUFFER_WIDTH, &size.x);
        glGetNamedRenderbufferParameteriv(name, GL_RENDERBUFFER_HEIGHT, &size.y);
    }
    return size;
}

void attach(GLuint framebuffer, GLenum attachment, GLenum type, GLuint name) {
    if (type == GL_TEXTURE)
        glNamedFramebufferTexture(framebuffer, attachment, name, 0);
    else
        glNamedFramebufferRenderbuffer(framebuffer, attachment, GL_RENDERBUFFER, name);
}

// A group's depth in the groups' depth: none (0) is the cleared far end.
float groupDepth(float group) { return group > 0.0f ? 0.25f * group : 1.0f; }
static_assert(SurfacePoints::mostGroups < 4, "every group's depth lies nearer than none's");

// Writes each pixel's group from the points, at the depth groupDepth gives
// it (the program is handed every group's): none where a cover drew since
// the covers began.
const char* markingFragment = R"(#version 450
uniform sampler2DRect surfacePoints;
uniform sampler2DRect coverMarks;
uniform bool coveredSince;
uniform vec4 groupDepths;  // by group, none first
uniform float beyondFrom;
uniform float beyondTo;
uniform vec3 beyondEye;
uniform float beyondDistance;
void main() {
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    vec4 point = texelFetch(surfacePoints, pixel);
    bool moved = point.w == beyondFrom && distance(point.xyz, beyondEye) >= beyondDistance;
    float group = moved ? beyondTo : point.w;
    if (coveredSince && texelFetch(coverMarks, pixel).r > 0.5)
        group = 0.0;
    gl_FragDepth = groupDepths[int(group)];
})";

constexpr int pointsUnit = 0, coverMarksUnit = 1;

// A rectangle over the whole viewport with the bound program, in the window
// depths from `near` to `far`.
void drawOverViewport(float near, float far) {
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLfloat range[2] = {0.0f, 1.0f};
    glGetFloatv(GL_DEPTH_RANGE, range);
    Kit::gl::ScopedState offset(GL_POLYGON_OFFSET_FILL, false);
    Kit::gl::ScopedFaceCulling culling(false);
    Kit::gl::ScopedBlend blend(false);
    glDepthRangef(near, far);
    Kit::gl::pushMatrices();
    Kit::gl::setModelMatrix(glm::mat4(1.0f));
    Kit::gl::setViewMatrix(glm::mat4(1.0f));
    const float width = float(viewport[2]), height = float(viewport[3]);
    Kit::gl::setProjectionMatrix(glm::ortho(0.0f, width, 0.0f, height, -2.0f, 1.0f));
    Kit::gl::drawSolidRect(Kit::Rectf(0.0f, 0.0f, width, height));
    Kit::gl::popMatrices();
    glDepthRangef(range[0], range[1]);
}

} // namespace

SurfacePoints::~SurfacePoints() {
    for (GLuint framebuffer : {framebufferId, shadingFramebufferId, groupsFramebufferId, coversFramebufferId})
        if (framebuffer != 0)
            glDeleteFramebuffers(1, &framebuffer);
}

bool SurfacePoints::follow() {
    GLint bound = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    if (bound == 0)
        return false;
    GLint samples = 0;
    glGetNamedFramebufferParameteriv(GLuint(bound), GL_SAMPLES, &samples);
    if (samples > 0)
        return false;
    const auto type = GLenum(attachmentValue(GLuint(bound), GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE));
    const auto colourType =
        GLenum(attachmentValue(GLuint(bound), GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE));
    if ((type != GL_TEXTURE && type != GL_RENDERBUFFER) || (colourType != GL_TEXTURE && colourType != GL_RENDERBUFFER))
        return false;
    const auto name = GLuint(attachmentValue(GLuint(bound), GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME));
    const auto colour =
        GLuint(attachmentValue(GLuint(bound), GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME));
    const glm::ivec2 size = attachmentSize(type, name);
    if (size.x <= 0 || size.y <= 0 || attachmentSize(colourType, colour) != size)
        return false;
    if (framebufferId == 0) {
        glCreateFramebuffers(1, &framebufferId);
        glCreateFramebuffers(1, &shadingFramebufferId);
        glCreateFramebuffers(1, &groupsFramebufferId);
        glCreateFramebuffers(1, &coversFramebufferId);
        glNamedFramebufferDrawBuffer(groupsFramebufferId, GL_NONE);
        const GLenum coversOutputs[2] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
        glNamedFramebufferDrawBuffers(coversFramebufferId, 2, coversOutputs);
        marking = Kit::gl::GlslProg::create(Kit::gl::stockPositionVertex(), markingFragment);
    }
    if (!points || points->getWidth() != size.x || points->getHeight() != size.y) {
        Kit::gl::Texture2d::Format format;
        format.target(GL_TEXTURE_RECTANGLE).internalFormat(GL_RGBA32F).minFilter(GL_NEAREST).magFilter(GL_NEAREST);
        points = Kit::gl::Texture2d::create(size.x, size.y, format);
        glNamedFramebufferTexture(framebufferId, GL_COLOR_ATTACHMENT0, points->getId(), 0);
        Kit::gl::Texture2d::Format depth;
        depth.internalFormat(GL_DEPTH_COMPONENT32F).minFilter(GL_NEAREST).magFilter(GL_NEAREST);
        groups = Kit::gl::Texture2d::create(size.x, size.y, depth);
        glNamedFramebufferTexture(groupsFramebufferId, GL_DEPTH_ATTACHMENT, groups->getId(), 0);
        glNamedFramebufferTexture(shadingFramebufferId, GL_DEPTH_ATTACHMENT, groups->getId(), 0);
        Kit::gl::Texture2d::Format single;
        single.target(GL_TEXTURE_RECTANGLE).internalFormat(GL_R8).minFilter(GL_NEAREST).magFilter(GL_NEAREST);
        coverMarks = Kit::gl::Texture2d::create(size.x, size.y, single);
        glNamedFramebufferTexture(coversFramebufferId, GL_COLOR_ATTACHMENT1, coverMarks->getId(), 0);
    }
    // Attached again every frame: a frame remade since the last may have
    // been given the names of the attachments it replaced, which these
    // targets would otherwise keep drawing into.
    attach(framebufferId, GL_DEPTH_ATTACHMENT, type, name);
    attach(shadingFramebufferId, GL_COLOR_ATTACHMENT0, colourType, colour);
    attach(coversFramebufferId, GL_COLOR_ATTACHMENT0, colourType, colour);
    attach(coversFramebufferId, GL_DEPTH_ATTACHMENT, type, name);
    return glCheckNamedFramebufferStatus(framebufferId, GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE &&
           glCheckNamedFramebufferStatus(shadingFramebufferId, GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE &&
           glCheckNamedFramebufferStatus(groupsFramebufferId, GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE &&
           glCheckNamedFramebufferStatus(coversFramebufferId, GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void SurfacePoints::clear() {
    const GLfloat none[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    glClearNamedFramebufferfv(framebufferId, GL_COLOR, 0, none);
    marked = false;
    covered = false;
}

GLuint SurfacePoints::beginCovers() {
    const GLfloat none[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    glClearNamedFramebufferfv(coversFramebufferId, GL_COLOR, 1, none);
    covered = true;
    return coversFramebufferId;
}

// Every pixel of the viewport takes its group's depth, whatever the depth
// before: the test always passes.
void SurfacePoints::markGroups(const Beyond& beyond) {
    Kit::gl::ScopedFramebuffer bound(groupsFramebufferId);
    Kit::gl::ScopedDepthTest depth(true, GL_ALWAYS);
    Kit::gl::ScopedDepthWrite write(true);
    Kit::gl::ScopedGlslProg use(marking);
    points->bind(pointsUnit);
    marking->uniform("surfacePoints", pointsUnit);
    marking->uniform("coveredSince", covered);
    if (covered)
        coverMarks->bind(coverMarksUnit);
    marking->uniform("coverMarks", coverMarksUnit);
    marking->uniform("groupDepths", glm::vec4(groupDepth(0.0f), groupDepth(1.0f), groupDepth(2.0f), groupDepth(3.0f)));
    marking->uniform("beyondFrom", beyond.from);
    marking->uniform("beyondTo", beyond.to);
    marking->uniform("beyondEye", beyond.eye);
    // Unset, no pixel lies that far.
    marking->uniform("beyondDistance", std::min(beyond.distance, std::numeric_limits<float>::max()));
    // The whole range: a written depth is clamped to it.
    drawOverViewport(0.0f, 1.0f);
    if (covered)
        coverMarks->unbind(coverMarksUnit);
    points->unbind(pointsUnit);
    marked = true;
}

// Marked, the rectangle stands at the group's depth in the groups' depth and
// passes only where that holds the same; else it stands at the depth the
// frame was cleared to in the frame's depth and passes where that differs.
// The software rasteriser skips the blocks that fail before their program
// runs, so neither the sky nor another group's ground costs the draw
// anything.
void SurfacePoints::cover(float group) const {
    if (!marked) {
        GLfloat cleared = 0.0f;
        glGetFloatv(GL_DEPTH_CLEAR_VALUE, &cleared);
        Kit::gl::ScopedDepthTest depth(true, GL_NOTEQUAL);
        Kit::gl::ScopedDepthWrite write(false);
        drawOverViewport(cleared, cleared);
        return;
    }
    Kit::gl::ScopedFramebuffer bound(shadingFramebufferId);
    Kit::gl::ScopedDepthTest depth(true, GL_EQUAL);
    Kit::gl::ScopedDepthWrite write(false);
    drawOverViewport(groupDepth(group), groupDepth(group));
}

} // namespace Display::Layers
