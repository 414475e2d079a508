/*
 * Builds an OpenGL framebuffer from a format description, draws into it and hands its contents
 * back as textures, copies or pixels. The constructor checks the driver's limits, makes the
 * attachments and, when samples are asked for, a second multisampled framebuffer that mirrors
 * them. Drawing then goes to the multisampled one, while textures, blits and pixel reads use the
 * single-sampled one. The needsResolve flag joins the two: binding for drawing sets it, and the
 * next request for a texture, blit or read copies the samples down and clears it. Drawing that
 * follows such a request needs another bind() to be noticed.
 */
#include "Platform/Kit/gl/Fbo.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <string>
#include <type_traits>
#include <vector>

namespace Kit::gl {

namespace {

std::string sizeText(int width, int height) { return std::to_string(width) + " x " + std::to_string(height); }

// The default case also covers status 0, which the check returns when the query itself fails.
std::string statusText(GLenum status) {
    switch (status) {
    case GL_FRAMEBUFFER_UNDEFINED: return "undefined";
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT: return "an attachment is incomplete";
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT: return "it has no attachment";
    case GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER: return "a draw buffer has no attachment";
    case GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER: return "the read buffer has no attachment";
    case GL_FRAMEBUFFER_UNSUPPORTED: return "the driver does not support this combination of formats";
    case GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE: return "its attachments differ in samples";
    case GL_FRAMEBUFFER_INCOMPLETE_LAYER_TARGETS: return "its attachments differ in layering";
    default: return "status " + std::to_string(status);
    }
}

// A failed query leaves the value at 0, so checkLimits() then refuses the request instead of
// working with an undefined limit.
GLint integerLimit(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// The 32 colour attachment enums are consecutive, so a range test separates them from the depth
// and stencil points.
bool isColorAttachment(GLenum point) { return point >= GL_COLOR_ATTACHMENT0 && point <= GL_COLOR_ATTACHMENT31; }

// Keeps the current framebuffer bindings across a read or blit.
class FramebufferBindingsKept {
public:
    // Draw and read bindings are separate state in GL, so both are saved, and the destructor puts
    // them back on every way out of the scope, exceptions included.
    FramebufferBindingsKept() {
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    }
    ~FramebufferBindingsKept() {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(draw));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(read));
    }

private:
    GLint draw = 0, read = 0;
};

} // namespace

// This preset holds only until colorTexture() replaces the whole format. If the replacement leaves
// the internal format automatic, makeAttachments() settles on GL_RGBA8 again.
Fbo::Format::Format() { colorFormat.internalFormat(GL_RGBA8); }

// Also switches colour back on, so the later of disableColor() and colorTexture() wins.
Fbo::Format& Fbo::Format::colorTexture(const Texture2d::Format& format) {
    colorEnabled = true;
    colorFormat = format;
    return *this;
}

// Buffer and texture depth exclude each other through the one kind field: the last call decides,
// and the settings of the other kind stay stored but unread.
Fbo::Format& Fbo::Format::depthBuffer(GLint internalFormat) {
    depth = DepthKind::Buffer;
    depthInternal = internalFormat;
    return *this;
}

Fbo::Format& Fbo::Format::depthTexture(const Texture2d::Format& format) {
    depth = DepthKind::Texture;
    depthFormat = format;
    return *this;
}

Fbo::Format& Fbo::Format::attachment(GLenum attachmentPoint, const Texture2dRef& texture) {
    attachments[attachmentPoint] = texture;
    return *this;
}

FboRef Fbo::create(int width, int height, const Format& format) { return std::make_shared<Fbo>(width, height, format); }

// Depth starts as a renderbuffer in a new Format, so it only has to be switched off here. For
// example alpha = true, depth = false, stencil = true gives a GL_RGBA8 texture and a stencil-only
// GL_STENCIL_INDEX8 renderbuffer.
FboRef Fbo::create(int width, int height, bool alpha, bool depth, bool stencil) {
    Format format;
    format.colorTexture(Texture2d::Format().internalFormat(alpha ? GL_RGBA8 : GL_RGB8));
    if (!depth)
        format.disableDepth();
    format.stencilBuffer(stencil);
    return create(width, height, format);
}

Fbo::Fbo(int width, int height, const Format& format)
    : width(width), height(height), format(format), samples(format.getSamples()) {
    // Runs before any GL object exists, so a refused size or sample count leaves nothing to
    // delete.
    checkLimits();
    glCreateFramebuffers(1, &resolveId);
    try {
        makeAttachments();
        if (samples > 0)
            makeMultisampleTwins();
        // The multisampled framebuffer can be incomplete even when the single-sampled one is fine,
        // so each is checked on its own.
        checkComplete(resolveId);
        if (multisampleId)
            checkComplete(multisampleId);
    } catch (...) {
        // A constructor that throws never gets its destructor run, so the framebuffer names must
        // be deleted here. The members holding textures and renderbuffers are destroyed by the
        // language.
        glDeleteFramebuffers(1, &resolveId);
        if (multisampleId)
            glDeleteFramebuffers(1, &multisampleId);
        throw;
    }
    if (!format.getLabel().empty())
        glObjectLabel(GL_FRAMEBUFFER, resolveId, GLsizei(format.getLabel().size()), format.getLabel().data());
}

Fbo::~Fbo() {
    glDeleteFramebuffers(1, &resolveId);
    if (multisampleId)
        glDeleteFramebuffers(1, &multisampleId);
}

void Fbo::checkLimits() const {
    // A side must fit the framebuffer, texture and renderbuffer limits together, because
    // attachments may be of either sort. With limits of 16384, 16384 and 8192 the largest side is
    // 8192; a framebuffer height limit of 4096 would lower only the height, giving 8192 x 4096.
    const GLint largestSide = std::min({integerLimit(GL_MAX_FRAMEBUFFER_WIDTH), integerLimit(GL_MAX_TEXTURE_SIZE),
                                        integerLimit(GL_MAX_RENDERBUFFER_SIZE)});
    const GLint largestHeight = std::min(largestSide, integerLimit(GL_MAX_FRAMEBUFFER_HEIGHT));
    if (width <= 0 || height <= 0 || width > largestSide || height > largestHeight)
        throw FboException("a framebuffer of " + sizeText(width, height) + " cannot be made (largest " +
                           sizeText(largestSide, largestHeight) + ")");
    // Zero samples is valid and means that no multisampled framebuffer is made.
    const GLint mostSamples = integerLimit(GL_MAX_SAMPLES);
    if (samples < 0 || samples > mostSamples)
        throw FboException("a framebuffer of " + std::to_string(samples) + " samples cannot be made (most " +
                           std::to_string(mostSamples) + ")");
}

void Fbo::makeAttachments() {
    // The caller's textures go in first, and the steps below fill only the points still free. A
    // larger texture is accepted, a smaller one is refused, since rendering would be cut to its
    // size.
    textures = format.getAttachments();
    for (const auto& [point, texture] : textures)
        if (texture && (texture->getWidth() < width || texture->getHeight() < height))
            throw FboException("a texture of " + sizeText(texture->getWidth(), texture->getHeight()) +
                               " cannot be attached to a framebuffer of " + sizeText(width, height));
    if (format.hasColor() && !textures.count(GL_COLOR_ATTACHMENT0)) {
        Texture2d::Format colorFormat = format.getColorTextureFormat();
        if (colorFormat.isAutoInternalFormat())
            colorFormat.internalFormat(GL_RGBA8);
        textures[GL_COLOR_ATTACHMENT0] = Texture2d::create(width, height, colorFormat);
    }
    // A caller's texture at either depth point stops all depth and stencil creation below, as a
    // second image would compete for the same point.
    const bool depthGiven = textures.count(GL_DEPTH_ATTACHMENT) || textures.count(GL_DEPTH_STENCIL_ATTACHMENT);
    // With stencil wanted, depth and stencil share one packed image, which has to sit at the
    // combined point.
    const GLenum depthPoint = format.hasStencil() ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
    if (!depthGiven && format.getDepthKind() == Format::DepthKind::Texture) {
        Texture2d::Format depthFormat = format.getDepthTextureFormat();
        if (depthFormat.isAutoInternalFormat())
            depthFormat.internalFormat(format.hasStencil() ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT24);
        textures[depthPoint] = Texture2d::create(width, height, depthFormat);
    } else if (!depthGiven && format.getDepthKind() == Format::DepthKind::Buffer) {
        GLint internal = format.getDepthInternalFormat();
        if (internal == Format::automaticDepth)
            internal = format.hasStencil() ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT24;
        // Takes the sample count because a renderbuffer is never resolved into: with samples it is
        // attached to the multisampled framebuffer alone.
        renderbuffers[depthPoint] = Renderbuffer::create(width, height, GLenum(internal), samples);
    } else if (format.hasStencil() && !depthGiven) {
        renderbuffers[GL_STENCIL_ATTACHMENT] = Renderbuffer::create(width, height, GL_STENCIL_INDEX8, samples);
    }

    // The map is ordered by attachment point, and fragment output n goes to entry n of this list.
    // With textures at colour attachments 0 and 2, output 1 writes to attachment 2.
    std::vector<GLenum> drawBuffers;
    for (const auto& [point, texture] : textures) {
        glNamedFramebufferTexture(resolveId, point, texture->getId(), 0);
        if (isColorAttachment(point))
            drawBuffers.push_back(point);
    }
    // Multisampled depth renderbuffers belong to the multisampled twin only.
    if (samples == 0)
        for (const auto& [point, buffer] : renderbuffers)
            glNamedFramebufferRenderbuffer(resolveId, point, GL_RENDERBUFFER, buffer->getId());
    // A new framebuffer names colour attachment 0 for drawing and reading. Without colour textures
    // both are set to none, so that they don't point at an empty attachment.
    if (drawBuffers.empty()) {
        glNamedFramebufferDrawBuffer(resolveId, GL_NONE);
        glNamedFramebufferReadBuffer(resolveId, GL_NONE);
    } else {
        glNamedFramebufferDrawBuffers(resolveId, GLsizei(drawBuffers.size()), drawBuffers.data());
        glNamedFramebufferReadBuffer(resolveId, drawBuffers.front());
    }
}

// Has to follow makeAttachments(), whose textures and renderbuffers it walks. Each texture gets a
// renderbuffer of the same internal format, as a depth resolve needs matching formats, and the
// draw buffer order comes out the same as in the single-sampled framebuffer.
void Fbo::makeMultisampleTwins() {
    glCreateFramebuffers(1, &multisampleId);
    std::vector<GLenum> drawBuffers;
    for (const auto& [point, texture] : textures) {
        auto twin = Renderbuffer::create(width, height, GLenum(texture->getInternalFormat()), samples);
        multisampleBuffers[point] = twin;
        glNamedFramebufferRenderbuffer(multisampleId, point, GL_RENDERBUFFER, twin->getId());
        if (isColorAttachment(point))
            drawBuffers.push_back(point);
    }
    for (const auto& [point, buffer] : renderbuffers)
        glNamedFramebufferRenderbuffer(multisampleId, point, GL_RENDERBUFFER, buffer->getId());
    if (drawBuffers.empty()) {
        glNamedFramebufferDrawBuffer(multisampleId, GL_NONE);
        glNamedFramebufferReadBuffer(multisampleId, GL_NONE);
    } else {
        glNamedFramebufferDrawBuffers(multisampleId, GLsizei(drawBuffers.size()), drawBuffers.data());
        glNamedFramebufferReadBuffer(multisampleId, drawBuffers.front());
    }
}

void Fbo::checkComplete(GLuint framebuffer) const {
    const GLenum status = glCheckNamedFramebufferStatus(framebuffer, GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE)
        throw FboException("the framebuffer of " + sizeText(width, height) + " is incomplete: " + statusText(status));
}

GLuint Fbo::getId() const { return multisampleId ? multisampleId : resolveId; }

// Binding for drawing counts as drawing, since later draw calls can't be seen from here. Binding
// getId() by hand does not set the flag.
void Fbo::bind(GLenum target) {
    glBindFramebuffer(target, getId());
    if (multisampleId && target != GL_READ_FRAMEBUFFER)
        needsResolve = true;
}

void Fbo::unbindFramebuffer() { glBindFramebuffer(GL_FRAMEBUFFER, 0); }

void Fbo::resolveTextures() {
    if (!multisampleId || !needsResolve)
        return;
    needsResolve = false;
    std::vector<GLenum> drawBuffers;
    for (const auto& [point, texture] : textures) {
        if (isColorAttachment(point)) {
            // A blit reads one colour buffer and writes to all enabled draw buffers, so each
            // attachment is selected alone on both sides. Otherwise one attachment's pixels would
            // land in all of them.
            glNamedFramebufferReadBuffer(multisampleId, point);
            glNamedFramebufferDrawBuffer(resolveId, point);
            glBlitNamedFramebuffer(multisampleId, resolveId, 0, 0, width, height, 0, 0, width, height,
                                   GL_COLOR_BUFFER_BIT, GL_NEAREST);
            drawBuffers.push_back(point);
        } else {
            // The depth bit ignores the colour buffer selection, and GL accepts only GL_NEAREST
            // for depth.
            glBlitNamedFramebuffer(multisampleId, resolveId, 0, 0, width, height, 0, 0, width, height,
                                   GL_DEPTH_BUFFER_BIT, GL_NEAREST);
        }
    }
    // The loop left only its last colour attachment selected. Without restoring the full lists,
    // later drawing would reach that attachment alone.
    if (!drawBuffers.empty()) {
        glNamedFramebufferDrawBuffers(resolveId, GLsizei(drawBuffers.size()), drawBuffers.data());
        glNamedFramebufferDrawBuffers(multisampleId, GLsizei(drawBuffers.size()), drawBuffers.data());
        glNamedFramebufferReadBuffer(multisampleId, drawBuffers.front());
        glNamedFramebufferReadBuffer(resolveId, drawBuffers.front());
    }
}

// Returns null when the point has no texture, which includes depth kept in a renderbuffer.
Texture2dRef Fbo::getTexture2d(GLenum attachmentPoint) {
    resolveTextures();
    const auto found = textures.find(attachmentPoint);
    return found == textures.end() ? nullptr : found->second;
}

Texture2dRef Fbo::getColorTexture() { return getTexture2d(GL_COLOR_ATTACHMENT0); }

Texture2dRef Fbo::getDepthTexture() {
    // Depth made together with stencil sits at the combined point, hence the second lookup. Its
    // repeated resolve returns at once, as the flag is already clear.
    auto depth = getTexture2d(GL_DEPTH_ATTACHMENT);
    return depth ? depth : getTexture2d(GL_DEPTH_STENCIL_ATTACHMENT);
}

void Fbo::blit(GLuint destination, const Area& source, const Area& target, GLenum filter, GLbitfield mask) {
    // A multisampled source can only be blitted at its own size; its resolved
    // textures can go anywhere.
    resolveTextures();
    glBlitNamedFramebuffer(resolveId, destination, source.x1, source.y1, source.x2, source.y2, target.x1, target.y1,
                           target.x2, target.y2, mask, filter);
}

void Fbo::blitTo(const FboRef& destination, const Area& source, const Area& target, GLenum filter, GLbitfield mask) {
    blit(destination->resolveId, source, target, filter, mask);
    // The destination's textures now hold the newest pixels; a pending resolve
    // of older multisampled content would overwrite them.
    destination->needsResolve = false;
}

void Fbo::blitToScreen(const Area& source, const Area& target, GLenum filter, GLbitfield mask) {
    blit(0, source, target, filter, mask);
}

template <typename T>
SurfaceT<T> Fbo::readPixels(const Area& area, GLenum attachmentPoint) {
    // The lookup does two jobs: it proves the attachment exists and resolves pending samples, so
    // that the read below sees current pixels.
    if (!getTexture2d(attachmentPoint))
        throw FboException("the framebuffer has no texture at attachment " + std::to_string(attachmentPoint));
    SurfaceT<T> surface(area.getWidth(), area.getHeight(), true);
    FramebufferBindingsKept kept;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveId);
    glNamedFramebufferReadBuffer(resolveId, attachmentPoint);
    GLint packAlignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    // GL pads each packed row to this alignment. At 8, a row of three RGBA bytes pixels, 12 bytes,
    // would take 16; at 1 the rows lie back to back. The caller's value is restored after the
    // read.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    const GLenum type = std::is_same_v<T, float> ? GL_FLOAT : GL_UNSIGNED_BYTE;
    // Passing the buffer size makes GL report an error instead of writing past the end of the
    // surface.
    glReadnPixels(area.x1, area.y1, area.getWidth(), area.getHeight(), GL_RGBA, type,
                  GLsizei(surface.getRowBytes() * size_t(area.getHeight())), surface.getData());
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
    // GL delivers the bottom row first, while the surface is meant to start at the top.
    surface.flipVertical();
    return surface;
}

// The template is defined in this source file, so this wrapper and the float one below are what
// instantiate it.
Surface8u Fbo::readPixels8u(const Area& area, GLenum attachmentPoint) { return readPixels<uint8_t>(area, attachmentPoint); }

Surface32f Fbo::readPixels32f(const Area& area, GLenum attachmentPoint) {
    return readPixels<float>(area, attachmentPoint);
}

} // namespace Kit::gl
