#include "Display/Layers/SurfacePoints.h"

#include "Platform/Kit/Rect.h"
#include "Platform/Kit/gl/Context.h"
#include "Platform/Kit/gl/Draw.h"
#include "Platform/Kit/gl/Scoped.h"

#include <epoxy/gl.h>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/mat4x4.hpp>

namespace Display::Layers {

namespace {

GLint attachmentValue(GLuint framebuffer, GLenum parameter) {
    GLint value = 0;
    glGetNamedFramebufferAttachmentParameteriv(framebuffer, GL_DEPTH_ATTACHMENT, parameter, &value);
    return value;
}

glm::ivec2 depthSize(GLenum type, GLuint name) {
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

} // namespace

SurfacePoints::~SurfacePoints() {
    if (framebufferId != 0)
        glDeleteFramebuffers(1, &framebufferId);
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
    const auto type = GLenum(attachmentValue(GLuint(bound), GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE));
    if (type != GL_TEXTURE && type != GL_RENDERBUFFER)
        return false;
    const auto name = GLuint(attachmentValue(GLuint(bound), GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME));
    const glm::ivec2 size = depthSize(type, name);
    if (size.x <= 0 || size.y <= 0)
        return false;
    if (framebufferId == 0)
        glCreateFramebuffers(1, &framebufferId);
    if (!points || points->getWidth() != size.x || points->getHeight() != size.y) {
        Kit::gl::Texture2d::Format format;
        format.target(GL_TEXTURE_RECTANGLE).internalFormat(GL_RGBA32F).minFilter(GL_NEAREST).magFilter(GL_NEAREST);
        points = Kit::gl::Texture2d::create(size.x, size.y, format);
        glNamedFramebufferTexture(framebufferId, GL_COLOR_ATTACHMENT0, points->getId(), 0);
    }
    // Attached again every frame: a frame remade since the last may have
    // been given the name of the depth it replaced, which this target would
    // otherwise keep drawing into.
    if (type == GL_TEXTURE)
        glNamedFramebufferTexture(framebufferId, GL_DEPTH_ATTACHMENT, name, 0);
    else
        glNamedFramebufferRenderbuffer(framebufferId, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, name);
    return glCheckNamedFramebufferStatus(framebufferId, GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void SurfacePoints::clear() const {
    const GLfloat none[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    glClearNamedFramebufferfv(framebufferId, GL_COLOR, 0, none);
}

// A rectangle over the whole viewport that reaches the program only where
// the frame holds something drawn: at the depth the frame was cleared to,
// passing where the depth differs. The software rasteriser skips the blocks
// that fail before their program runs, so the sky costs next to nothing;
// what else the frame holds, the program leaves out.
void SurfacePoints::cover() {
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLfloat cleared = 0.0f;
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &cleared);
    GLfloat range[2] = {0.0f, 1.0f};
    glGetFloatv(GL_DEPTH_RANGE, range);
    Kit::gl::ScopedDepthTest depth(true, GL_NOTEQUAL);
    Kit::gl::ScopedDepthWrite write(false);
    Kit::gl::ScopedState offset(GL_POLYGON_OFFSET_FILL, false);
    Kit::gl::ScopedFaceCulling culling(false);
    Kit::gl::ScopedBlend blend(false);
    glDepthRangef(cleared, cleared);
    Kit::gl::pushMatrices();
    Kit::gl::setModelMatrix(glm::mat4(1.0f));
    Kit::gl::setViewMatrix(glm::mat4(1.0f));
    const float width = float(viewport[2]), height = float(viewport[3]);
    Kit::gl::setProjectionMatrix(glm::ortho(0.0f, width, 0.0f, height, -2.0f, 1.0f));
    Kit::gl::drawSolidRect(Kit::Rectf(0.0f, 0.0f, width, height));
    Kit::gl::popMatrices();
    glDepthRangef(range[0], range[1]);
}

} // namespace Display::Layers
