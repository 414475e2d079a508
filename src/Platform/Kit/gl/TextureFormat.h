#pragma once

#include "Platform/Kit/gl/GlTypes.h"

#include <glm/vec4.hpp>

#include <array>
#include <string>

namespace Kit::gl {

// How a texture is made: target, sampling, storage and a debug label. The
// default is a 2-D texture, clamped on every axis, linear filters, no mipmaps
// and an internal format chosen from the data it is made from.
class TextureFormat {
public:
    static constexpr GLint automatic = -1;

    TextureFormat();

    TextureFormat& target(GLenum value) { textureTarget = value; return *this; }
    TextureFormat& wrap(GLenum value) { wrapS(value).wrapT(value).wrapR(value); return *this; }
    TextureFormat& wrapS(GLenum value) { wrapModeS = value; return *this; }
    TextureFormat& wrapT(GLenum value) { wrapModeT = value; return *this; }
    TextureFormat& wrapR(GLenum value) { wrapModeR = value; return *this; }
    TextureFormat& minFilter(GLenum value) { minificationFilter = value; return *this; }
    TextureFormat& magFilter(GLenum value) { magnificationFilter = value; return *this; }
    TextureFormat& mipmap(bool value = true) { mipmapping = value; return *this; }
    // automatic: RGBA8/RGB8, RGBA16/RGB16 or RGBA32F/RGB32F from the data.
    TextureFormat& internalFormat(GLint value) { internal = value; return *this; }
    // automatic: the type that matches the internal format.
    TextureFormat& dataType(GLint value) { type = value; return *this; }
    TextureFormat& swizzleMask(GLint r, GLint g, GLint b, GLint a) { swizzle = {r, g, b, a}; return *this; }
    TextureFormat& borderColor(const glm::vec4& value) { border = value; return *this; }
    TextureFormat& label(const std::string& value) { debugLabel = value; return *this; }
    // Surfaces are uploaded row 0 first (row 0 at t = 0) instead of the
    // default flip that puts an image's top row at t = 1.
    TextureFormat& loadTopDown(bool value = true) { topDown = value; return *this; }

    void setTarget(GLenum value) { textureTarget = value; }
    void setWrap(GLenum s, GLenum t) { wrapModeS = s; wrapModeT = t; }
    void setMinFilter(GLenum value) { minificationFilter = value; }
    void setMagFilter(GLenum value) { magnificationFilter = value; }
    void enableMipmapping(bool value = true) { mipmapping = value; }
    void setInternalFormat(GLint value) { internal = value; }
    void setDataType(GLint value) { type = value; }
    void setBorderColor(const glm::vec4& value) { border = value; }
    void setLabel(const std::string& value) { debugLabel = value; }

    GLenum getTarget() const { return textureTarget; }
    GLenum getWrapS() const { return wrapModeS; }
    GLenum getWrapT() const { return wrapModeT; }
    GLenum getWrapR() const { return wrapModeR; }
    GLenum getMinFilter() const { return minificationFilter; }
    GLenum getMagFilter() const { return magnificationFilter; }
    bool hasMipmapping() const { return mipmapping; }
    GLint getInternalFormat() const { return internal; }
    bool isAutoInternalFormat() const { return internal == automatic; }
    GLint getDataType() const { return type; }
    const std::array<GLint, 4>& getSwizzleMask() const { return swizzle; }
    const glm::vec4& getBorderColor() const { return border; }
    const std::string& getLabel() const { return debugLabel; }
    bool getLoadTopDown() const { return topDown; }

private:
    GLenum textureTarget;
    GLenum wrapModeS, wrapModeT, wrapModeR;
    GLenum minificationFilter, magnificationFilter;
    bool mipmapping = false;
    GLint internal = automatic;
    GLint type = automatic;
    std::array<GLint, 4> swizzle;
    glm::vec4 border{0.0f};
    std::string debugLabel;
    bool topDown = false;
};

// Facts about sized internal formats that callers need without GL calls.
namespace InternalFormat {
// The pixel data type of uploads and reads: GL_UNSIGNED_BYTE, GL_UNSIGNED_SHORT,
// GL_FLOAT, GL_HALF_FLOAT, GL_UNSIGNED_INT or GL_INT; GL_UNSIGNED_BYTE when unknown.
GLenum dataType(GLint internalFormat);
// The unsized pixel format matching the channel count: GL_RED ... GL_RGBA, or
// GL_RED_INTEGER ... GL_RGBA_INTEGER for integer formats.
GLenum pixelFormat(GLint internalFormat);
int channelCount(GLint internalFormat);
bool isInteger(GLint internalFormat);
bool isDepth(GLint internalFormat);
bool hasAlpha(GLint internalFormat);
// Bytes of one texel, 0 when unknown.
int bytesPerTexel(GLint internalFormat);
} // namespace InternalFormat

} // namespace Kit::gl
