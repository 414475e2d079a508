/*
 * Uploads small images through Texture2d::create and update, reads them back, and compares the
 * texels, the row order and the GL parameters with what went in. The texture tests run inside the
 * GLTest fixture, and a glGetError check closing some of them catches an error left by an earlier
 * GL call. The last test makes no texture and only queries the facts kept about internal formats.
 */
#include "Platform/Kit/gl/Texture2d.h"

#include "Support/GLTest.h"

#include <epoxy/gl.h>

#include <vector>

namespace {

using Kit::gl::Texture2d;
using Texture2dTest = GLTest;

TEST_F(Texture2dTest, RectangleTextureFromFloatDataReadsBackExactly) {
    constexpr int width = 7, height = 5;
    // 7 * 5 texels of 4 channels make 140 floats. Steps of 0.25 from -3.0 to 31.75 are exact in
    // binary, so the read-back can be compared for equality.
    std::vector<float> texels(width * height * 4);
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = float(i) * 0.25f - 3.0f;
    // GL refuses the repeating wrap modes on a rectangle texture, so the wrap has to be a clamping
    // one.
    auto texture = Texture2d::create(texels.data(), GL_RGBA, width, height,
                                     Texture2d::Format()
                                         .target(GL_TEXTURE_RECTANGLE)
                                         .internalFormat(GL_RGBA32F)
                                         .dataType(GL_FLOAT)
                                         .wrap(GL_CLAMP_TO_EDGE));
    EXPECT_EQ(texture->getTarget(), GLenum(GL_TEXTURE_RECTANGLE));
    EXPECT_EQ(texture->getDataType(), GLenum(GL_FLOAT));
    std::vector<float> back(texels.size(), 0.0f);
    // The buffer size is given in bytes: 140 floats * 4 = 560.
    texture->getData(GL_RGBA, GL_FLOAT, back.data(), back.size() * sizeof(float));
    EXPECT_EQ(back, texels);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(Texture2dTest, SurfaceOfOddWidthRoundTripsInItsRowOrder) {
    // RGB rows of 5 texels are 15 bytes: a wrong unpack alignment shears them.
    Kit::Surface8u surface(5, 3, false);
    // Each byte of the image gets its own value, so a shifted or swapped byte shows. The largest
    // is 2 * 50 + 4 * 10 + 2 = 142, which still fits in a uint8_t.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            for (int c = 0; c < 3; ++c)
                surface.getData(x, y)[c] = uint8_t(y * 50 + x * 10 + c);
    for (bool topDown : {false, true}) {
        auto texture = Texture2d::create(surface, Texture2d::Format().loadTopDown(topDown));
        EXPECT_EQ(texture->getInternalFormat(), GL_RGB8);
        // Reading into a surface undoes the load orientation, so both passes must give the source
        // image back, while getData below returns the rows as GL stores them.
        auto back = texture->readSurface8u();
        ASSERT_EQ(back.getWidth(), 5);
        ASSERT_FALSE(back.hasAlpha());
        EXPECT_TRUE(std::equal(surface.getData(), surface.getData() + 45, back.getData())) << topDown;
        // GL row 0 holds the image's top row only when loaded top-down.
        std::vector<uint8_t> raw(45);
        texture->getData(GL_RGB, GL_UNSIGNED_BYTE, raw.data(), raw.size());
        // The first byte of surface row 0 is 0 and that of row 2 is 2 * 50 = 100.
        EXPECT_EQ(raw[0], topDown ? 0 : 100);
    }
}

TEST_F(Texture2dTest, UpdateReplacesTexelsInPlace) {
    Kit::Surface32f surface(4, 4, true);
    auto texture = Texture2d::create(surface);
    // Kept to show that update writes into the existing texture and does not make a new one.
    const GLuint name = texture->getId();
    EXPECT_EQ(texture->getInternalFormat(), GL_RGBA32F);
    const float texel[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    // Four floats are one RGBA texel, written at column 2 of GL row 3; the texel one surface row
    // below must keep its alpha of 0.
    texture->update(texel, GL_RGBA, GL_FLOAT, 0, 1, 1, 2, 3);
    auto back = texture->readSurface32f();
    // GL row 3 is the surface's row 0 in the default bottom-up orientation.
    EXPECT_EQ(back.getData(2, 0)[3], 4.0f);
    EXPECT_EQ(back.getData(2, 1)[3], 0.0f);
    EXPECT_EQ(texture->getId(), name);
}

TEST_F(Texture2dTest, FormatRecordReachesTheTexture) {
    // The levels halve from 16 x 8 down to 1 x 1, with widths 16, 8, 4, 2, 1, which gives the 5
    // expected below. No data type is set, so GL_UNSIGNED_SHORT has to be derived from GL_RG16.
    auto texture = Texture2d::create(16, 8,
                                     Texture2d::Format()
                                         .wrapS(GL_REPEAT)
                                         .wrapT(GL_MIRRORED_REPEAT)
                                         .minFilter(GL_LINEAR_MIPMAP_LINEAR)
                                         .magFilter(GL_NEAREST)
                                         .mipmap()
                                         .internalFormat(GL_RG16)
                                         .swizzleMask(GL_RED, GL_RED, GL_RED, GL_ONE)
                                         .borderColor({0.5f, 0.0f, 0.0f, 1.0f})
                                         .label("terrain"));
    // Queries by texture name, so nothing has to be bound first.
    auto parameter = [&](GLenum name) {
        GLint value = 0;
        glGetTextureParameteriv(texture->getId(), name, &value);
        return value;
    };
    EXPECT_EQ(parameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(parameter(GL_TEXTURE_WRAP_T), GL_MIRRORED_REPEAT);
    EXPECT_EQ(parameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(parameter(GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    EXPECT_EQ(parameter(GL_TEXTURE_SWIZZLE_G), GL_RED);
    EXPECT_EQ(parameter(GL_TEXTURE_SWIZZLE_A), GL_ONE);
    EXPECT_EQ(parameter(GL_TEXTURE_IMMUTABLE_LEVELS), 5);
    EXPECT_EQ(texture->getMipLevels(), 5);
    EXPECT_EQ(texture->getDataType(), GLenum(GL_UNSIGNED_SHORT));
    float border[4] = {};
    glGetTextureParameterfv(texture->getId(), GL_TEXTURE_BORDER_COLOR, border);
    EXPECT_EQ(border[0], 0.5f);
    char label[32] = {};
    glGetObjectLabel(GL_TEXTURE, texture->getId(), sizeof label, nullptr, label);
    EXPECT_STREQ(label, "terrain");
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(Texture2dTest, RefusedSizeThrows) {
    EXPECT_THROW(Texture2d::create(0, 4), Kit::gl::Exception);
    EXPECT_THROW(Texture2d::create(1 << 20, 4), Kit::gl::Exception);
}

TEST_F(Texture2dTest, InternalFormatFactsMatchTheLayerTable) {
    namespace Facts = Kit::gl::InternalFormat;
    struct Case {
        GLint format;
        GLenum type;
        GLenum pixels;
        int bytes;
    };
    // The byte counts are channels times channel size, as in 4 * 2 = 8 for GL_RGBA16. Integer
    // formats need the _INTEGER pixel formats, because GL does not mix integer and normalised
    // transfers.
    const Case cases[] = {
        {GL_RG8, GL_UNSIGNED_BYTE, GL_RG, 2},        {GL_RGBA16, GL_UNSIGNED_SHORT, GL_RGBA, 8},
        {GL_R32F, GL_FLOAT, GL_RED, 4},              {GL_R32UI, GL_UNSIGNED_INT, GL_RED_INTEGER, 4},
        {GL_RGBA32UI, GL_UNSIGNED_INT, GL_RGBA_INTEGER, 16}, {GL_RGBA32I, GL_INT, GL_RGBA_INTEGER, 16},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Facts::dataType(c.format), c.type) << c.format;
        EXPECT_EQ(Facts::pixelFormat(c.format), c.pixels) << c.format;
        EXPECT_EQ(Facts::bytesPerTexel(c.format), c.bytes) << c.format;
    }
    EXPECT_TRUE(Facts::hasAlpha(GL_RGBA8));
    EXPECT_FALSE(Facts::hasAlpha(GL_RGB10_A2));
}

} // namespace
