#include "Display/Layers/SurfacePoints.h"

#include <epoxy/gl.h>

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

} // namespace Display::Layers
