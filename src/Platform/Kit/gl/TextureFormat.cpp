/*
 * Sets the default texture settings and answers questions about GL internal formats from a
 * constant table, with no GL call. Most queries scan the table through find and choose their own
 * fallback for a format that has no row. pixelFormat builds its answer from the other queries, so
 * the table's channel counts and integer flags decide which format callers transfer pixels in.
 */
#include "Platform/Kit/gl/TextureFormat.h"

#include <epoxy/gl.h>

namespace Kit::gl {

// The identity swizzle has to be set here, since TextureBase::applyParameters hands the mask to GL
// as it stands.
TextureFormat::TextureFormat()
    : textureTarget(GL_TEXTURE_2D), wrapModeS(GL_CLAMP_TO_EDGE), wrapModeT(GL_CLAMP_TO_EDGE),
      wrapModeR(GL_CLAMP_TO_EDGE), minificationFilter(GL_LINEAR), magnificationFilter(GL_LINEAR),
      swizzle{GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA} {}

namespace InternalFormat {

namespace {

struct Facts {
    GLint format;
    // The type pixels are transferred in, which need not be how they are stored: GL_R11F_G11F_B10F
    // packs its texel but transfers as GL_FLOAT.
    GLenum type;
    // Must stay within 1 to 4, because pixelFormat uses it less one as an array index.
    int channels;
    // Size of a stored texel, not channels times the size of type: GL_R11F_G11F_B10F takes 4
    // bytes, while three floats take 12.
    int bytes;
    // True for formats that shaders read as integers. GL_RGBA8 is false although its data are
    // bytes, since those are normalized to 0..1.
    bool integer;
    // Kept apart from the channel count, because GL_ALPHA has one channel and still has alpha.
    bool alpha;
};

// The table every query reads; one row per sized format the game uses.
constexpr Facts table[] = {
    {GL_R8, GL_UNSIGNED_BYTE, 1, 1, false, false},
    {GL_RG8, GL_UNSIGNED_BYTE, 2, 2, false, false},
    {GL_RGB8, GL_UNSIGNED_BYTE, 3, 3, false, false},
    {GL_RGBA8, GL_UNSIGNED_BYTE, 4, 4, false, true},
    {GL_SRGB8, GL_UNSIGNED_BYTE, 3, 3, false, false},
    {GL_SRGB8_ALPHA8, GL_UNSIGNED_BYTE, 4, 4, false, true},
    {GL_R16, GL_UNSIGNED_SHORT, 1, 2, false, false},
    {GL_RG16, GL_UNSIGNED_SHORT, 2, 4, false, false},
    {GL_RGB16, GL_UNSIGNED_SHORT, 3, 6, false, false},
    {GL_RGBA16, GL_UNSIGNED_SHORT, 4, 8, false, true},
    {GL_R16F, GL_HALF_FLOAT, 1, 2, false, false},
    {GL_RG16F, GL_HALF_FLOAT, 2, 4, false, false},
    {GL_RGB16F, GL_HALF_FLOAT, 3, 6, false, false},
    {GL_RGBA16F, GL_HALF_FLOAT, 4, 8, false, true},
    {GL_R32F, GL_FLOAT, 1, 4, false, false},
    {GL_RG32F, GL_FLOAT, 2, 8, false, false},
    {GL_RGB32F, GL_FLOAT, 3, 12, false, false},
    {GL_RGBA32F, GL_FLOAT, 4, 16, false, true},
    {GL_R11F_G11F_B10F, GL_FLOAT, 3, 4, false, false},
    {GL_R8UI, GL_UNSIGNED_BYTE, 1, 1, true, false},
    {GL_R16UI, GL_UNSIGNED_SHORT, 1, 2, true, false},
    {GL_R32UI, GL_UNSIGNED_INT, 1, 4, true, false},
    {GL_RG32UI, GL_UNSIGNED_INT, 2, 8, true, false},
    {GL_RGBA8UI, GL_UNSIGNED_BYTE, 4, 4, true, true},
    {GL_RGBA16UI, GL_UNSIGNED_SHORT, 4, 8, true, true},
    {GL_RGBA32UI, GL_UNSIGNED_INT, 4, 16, true, true},
    {GL_R32I, GL_INT, 1, 4, true, false},
    {GL_RG32I, GL_INT, 2, 8, true, false},
    {GL_RGBA32I, GL_INT, 4, 16, true, true},
    {GL_DEPTH_COMPONENT16, GL_UNSIGNED_SHORT, 1, 2, false, false},
    {GL_DEPTH_COMPONENT24, GL_UNSIGNED_INT, 1, 4, false, false},
    {GL_DEPTH_COMPONENT32F, GL_FLOAT, 1, 4, false, false},
    {GL_DEPTH24_STENCIL8, GL_UNSIGNED_INT_24_8, 1, 4, false, false},
    {GL_DEPTH32F_STENCIL8, GL_FLOAT_32_UNSIGNED_INT_24_8_REV, 1, 8, false, false},
    // Unsized formats, as older callers pass them.
    {GL_RED, GL_UNSIGNED_BYTE, 1, 1, false, false},
    {GL_RG, GL_UNSIGNED_BYTE, 2, 2, false, false},
    {GL_RGB, GL_UNSIGNED_BYTE, 3, 3, false, false},
    {GL_RGBA, GL_UNSIGNED_BYTE, 4, 4, false, true},
    {GL_ALPHA, GL_UNSIGNED_BYTE, 1, 1, false, true},
};

// A linear scan that returns the first match, or null for a format without a row, so callers need
// a fallback.
const Facts* find(GLint format) {
    for (const auto& facts : table)
        if (facts.format == format)
            return &facts;
    return nullptr;
}

} // namespace

GLenum dataType(GLint internalFormat) {
    const Facts* facts = find(internalFormat);
    return facts ? facts->type : GL_UNSIGNED_BYTE;
}

GLenum pixelFormat(GLint internalFormat) {
    // Depth has to be ruled out first: depth rows have one channel and would otherwise come out as
    // GL_RED.
    if (isDepth(internalFormat))
        return GL_DEPTH_COMPONENT;
    static constexpr GLenum plain[] = {GL_RED, GL_RG, GL_RGB, GL_RGBA};
    static constexpr GLenum integer[] = {GL_RED_INTEGER, GL_RG_INTEGER, GL_RGB_INTEGER, GL_RGBA_INTEGER};
    // GL_RG32UI has 2 channels and is an integer format, so it gives integer[1], GL_RG_INTEGER. An
    // unknown format counts as 4 plain channels and gives GL_RGBA.
    const int channels = channelCount(internalFormat);
    return isInteger(internalFormat) ? integer[channels - 1] : plain[channels - 1];
}

int channelCount(GLint internalFormat) {
    const Facts* facts = find(internalFormat);
    // The fallback of 4 keeps the index in pixelFormat within its arrays.
    return facts ? facts->channels : 4;
}

bool isInteger(GLint internalFormat) {
    const Facts* facts = find(internalFormat);
    return facts && facts->integer;
}

// Answers from its own list and not from the table, so a depth format added there needs a case
// here too.
bool isDepth(GLint internalFormat) {
    switch (internalFormat) {
    case GL_DEPTH_COMPONENT:
    case GL_DEPTH_COMPONENT16:
    case GL_DEPTH_COMPONENT24:
    case GL_DEPTH_COMPONENT32:
    case GL_DEPTH_COMPONENT32F:
    case GL_DEPTH24_STENCIL8:
    case GL_DEPTH32F_STENCIL8:
        return true;
    default:
        return false;
    }
}

bool hasAlpha(GLint internalFormat) {
    const Facts* facts = find(internalFormat);
    return facts && facts->alpha;
}

int bytesPerTexel(GLint internalFormat) {
    const Facts* facts = find(internalFormat);
    // Zero marks an unknown format; check for it before dividing by the result or sizing a buffer
    // with it.
    return facts ? facts->bytes : 0;
}

} // namespace InternalFormat

} // namespace Kit::gl
