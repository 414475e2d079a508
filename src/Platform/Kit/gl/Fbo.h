#pragma once

#include "Platform/Kit/Area.h"
#include "Platform/Kit/Surface.h"
#include "Platform/Kit/gl/Exception.h"
#include "Platform/Kit/gl/GlTypes.h"
#include "Platform/Kit/gl/Renderbuffer.h"
#include "Platform/Kit/gl/Texture2d.h"

#include <glm/vec2.hpp>

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace Kit::gl {

class Fbo;
using FboRef = std::shared_ptr<Fbo>;

// The framebuffer cannot be made: a size or sample count the driver refuses,
// or attachments that leave it incomplete.
class FboException : public Exception {
public:
    explicit FboException(const std::string& what) : Exception(what) {}
};

// A framebuffer with its attachments. With samples > 0 it renders into
// multisampled renderbuffers and resolves into its textures when they are
// asked for after a bind.
class Fbo {
public:
    class Format {
    public:
        // Default: one GL_RGBA8 colour texture and a 24-bit depth renderbuffer.
        Format();

        Format& colorTexture(const Texture2d::Format& format = Texture2d::Format());
        Format& disableColor() { colorEnabled = false; return *this; }
        Format& depthBuffer(GLint internalFormat = automaticDepth);
        Format& depthTexture(const Texture2d::Format& format = Texture2d::Format());
        Format& disableDepth() { depth = DepthKind::None; return *this; }
        Format& stencilBuffer(bool value = true) { stencil = value; return *this; }
        Format& samples(int value) { sampleCount = value; return *this; }
        // An existing texture at an attachment point (GL_COLOR_ATTACHMENTn or
        // GL_DEPTH_ATTACHMENT); it replaces what the format would make there.
        Format& attachment(GLenum attachmentPoint, const Texture2dRef& texture);
        Format& label(const std::string& value) { debugLabel = value; return *this; }

        static constexpr GLint automaticDepth = -1;
        enum class DepthKind { None, Buffer, Texture };

        bool hasColor() const { return colorEnabled; }
        const Texture2d::Format& getColorTextureFormat() const { return colorFormat; }
        DepthKind getDepthKind() const { return depth; }
        GLint getDepthInternalFormat() const { return depthInternal; }
        const Texture2d::Format& getDepthTextureFormat() const { return depthFormat; }
        bool hasStencil() const { return stencil; }
        int getSamples() const { return sampleCount; }
        const std::map<GLenum, Texture2dRef>& getAttachments() const { return attachments; }
        const std::string& getLabel() const { return debugLabel; }

    private:
        bool colorEnabled = true;
        Texture2d::Format colorFormat;
        DepthKind depth = DepthKind::Buffer;
        GLint depthInternal = automaticDepth;
        Texture2d::Format depthFormat;
        bool stencil = false;
        int sampleCount = 0;
        std::map<GLenum, Texture2dRef> attachments;
        std::string debugLabel;
    };

    static FboRef create(int width, int height, const Format& format = Format());
    static FboRef create(int width, int height, bool alpha, bool depth = true, bool stencil = false);

    Fbo(int width, int height, const Format& format);
    ~Fbo();
    Fbo(const Fbo&) = delete;
    Fbo& operator=(const Fbo&) = delete;

    // The framebuffer drawing goes into (the multisampled one when there is one).
    GLuint getId() const;
    // The single-sampled framebuffer over the textures.
    GLuint getResolveId() const { return resolveId; }
    int getWidth() const { return width; }
    int getHeight() const { return height; }
    glm::ivec2 getSize() const { return {width, height}; }
    float getAspectRatio() const { return float(width) / float(height); }
    Area getBounds() const { return {0, 0, width, height}; }
    const Format& getFormat() const { return format; }
    int getSamples() const { return samples; }

    // Binds for drawing and reading (GL_FRAMEBUFFER) or one of the two, and
    // marks a multisampled framebuffer as needing a resolve.
    void bind(GLenum target = 0x8D40 /* GL_FRAMEBUFFER */);
    static void unbindFramebuffer();

    // Textures are resolved first when the framebuffer is multisampled.
    Texture2dRef getColorTexture();
    Texture2dRef getDepthTexture();
    Texture2dRef getTexture2d(GLenum attachmentPoint);
    void resolveTextures();

    // Copies a region into another framebuffer or into the window's (0).
    // `mask` is GL_COLOR_BUFFER_BIT, GL_DEPTH_BUFFER_BIT or both.
    void blitTo(const FboRef& destination, const Area& source, const Area& target, GLenum filter = 0x2600,
                GLbitfield mask = 0x4000);
    void blitToScreen(const Area& source, const Area& target, GLenum filter = 0x2600,
                      GLbitfield mask = 0x4000);

    // Pixels of a colour attachment as RGBA. The area is in framebuffer
    // pixels from the bottom left (as GL counts); the surface's rows run from
    // the top of the area down, as an image's do.
    Surface8u readPixels8u(const Area& area, GLenum attachmentPoint = 0x8CE0 /* GL_COLOR_ATTACHMENT0 */);
    Surface32f readPixels32f(const Area& area, GLenum attachmentPoint = 0x8CE0);

private:
    void checkLimits() const;
    void makeAttachments();
    void makeMultisampleTwins();
    void checkComplete(GLuint framebuffer) const;
    void blit(GLuint destination, const Area& source, const Area& target, GLenum filter, GLbitfield mask);
    template <typename T>
    SurfaceT<T> readPixels(const Area& area, GLenum attachmentPoint);

    int width, height;
    Format format;
    int samples;
    GLuint resolveId = 0;
    GLuint multisampleId = 0;
    bool needsResolve = false;
    std::map<GLenum, Texture2dRef> textures;
    std::map<GLenum, RenderbufferRef> renderbuffers;
    std::map<GLenum, RenderbufferRef> multisampleBuffers;
};

} // namespace Kit::gl
