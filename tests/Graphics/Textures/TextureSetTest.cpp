/*
 * Checks what a texture set reports about itself: the shared default set, which carries a texture
 * although its flag denies one, and sets built from a size and a pointer, where a null pointer
 * clears that flag.
 */
#include "Graphics/Textures/TextureSet.h"
#include "Support/GLTest.h"

#include "Platform/Kit/gl/Texture3d.h"

#include <epoxy/gl.h>

namespace {

using Graphics::Textures::TextureSet;
using TextureSetTest = GLTest;

TEST_F(TextureSetTest, TheDefaultSetIsAWhiteLayerLeftUnbound) {
    const auto set = TextureSet::makeDefault();
    EXPECT_FALSE(set.hasTexture);
    EXPECT_EQ(set.textureSize, 16);
    EXPECT_EQ(set.topDownMode, 0);
    EXPECT_EQ(set.lightAdjust, 1.0f);
    const auto array = std::dynamic_pointer_cast<Kit::gl::Texture3d>(set.getTexture());
    ASSERT_TRUE(array);
    EXPECT_EQ(array->getTarget(), GLenum(GL_TEXTURE_2D_ARRAY));
    EXPECT_EQ(array->getDepth(), 1);
    uint8_t texel[4] = {};
    // The last mip level is the smallest, so its single RGBA texel fits the four-byte buffer.
    array->getData(GL_RGBA, GL_UNSIGNED_BYTE, texel, sizeof(texel), array->getMipLevels() - 1);
    EXPECT_EQ(texel[0], 255);
    EXPECT_EQ(texel[3], 255);
    // Two separate calls must give the same texture object, not equal copies.
    EXPECT_EQ(TextureSet::makeDefault().getTexture(), set.getTexture());
}

TEST_F(TextureSetTest, HasTextureFollowsTheTextureGiven) {
    EXPECT_FALSE(TextureSet(3, nullptr).hasTexture);
    const TextureSet set(200, Kit::gl::Texture3d::create(2, 2, 1, Kit::gl::TextureFormat().target(GL_TEXTURE_2D_ARRAY)));
    EXPECT_TRUE(set.hasTexture);
    EXPECT_EQ(set.textureSize, 200);
    EXPECT_EQ(set.lightAdjust, 1.0f);
}

} // namespace
