// A game texture shown in a XAML image: a new texture is wrapped again, the
// image's source is replaced only when the size changes.
#include "Graphics/GUI/DHNoesis/TextureSource.h"
#include "Support/GLTest.h"

#include <gtest/gtest.h>

using namespace Graphics::GUI::DHNoesis;

namespace {

class TextureSourceTest : public GLTest {};

TEST_F(TextureSourceTest, ANewTextureIsWrappedAndANewSizeMakesANewSource) {
    auto first = Kit::gl::Texture2d::create(64, 32);
    TextureSource shown(first);
    ASSERT_TRUE(shown.source);
    EXPECT_EQ(shown.source->GetPixelWidth(), 64);
    EXPECT_EQ(shown.source->GetPixelHeight(), 32);
    ASSERT_EQ(shown.source->GetTexture(), shown.wrapped->GetPtr());
    EXPECT_EQ(shown.source->GetTexture()->GetName(), first->getId());
    EXPECT_TRUE(shown.source->GetTexture()->IsInverted()) << "GL textures are stored bottom row first";

    // These two copies are the baseline for the identity checks below. The source is compared by
    // pointer and the wrapper by value, so each step can tell a replaced source from a replaced
    // wrapper.
    const auto source = shown.source;
    const auto wrapped = *shown.wrapped;
    shown.setTexture(first);
    EXPECT_EQ(*shown.wrapped, wrapped) << "the same texture is not wrapped again";

    auto sameSize = Kit::gl::Texture2d::create(64, 32);
    shown.setTexture(sameSize);
    EXPECT_EQ(shown.source, source);
    EXPECT_FALSE(*shown.wrapped == wrapped);
    EXPECT_EQ(source->GetTexture()->GetName(), sameSize->getId()) << "the bound image draws the new texture";

    // Only the width changes, from 64 to 128, while the height stays 32, so one differing side is
    // enough to need a new source.
    auto larger = Kit::gl::Texture2d::create(128, 32);
    shown.setTexture(larger);
    EXPECT_FALSE(shown.source == source);
    EXPECT_EQ(shown.source->GetPixelWidth(), 128);
    EXPECT_EQ(shown.source->GetTexture()->GetName(), larger->getId());
}

TEST_F(TextureSourceTest, AnImageOutlivingItsSourceDrawsNothing) {
    Xaml::Ptr<Xaml::DynamicTextureSource> kept;
    {
        TextureSource shown(Kit::gl::Texture2d::create(16, 16));
        kept = shown.source;
        EXPECT_TRUE(kept->GetTexture());
    }
    // The kept pointer holds the source object alive past the inner block, but its texture must be
    // gone by then. An image that still binds the source would otherwise draw a texture whose
    // owner has ended.
    EXPECT_FALSE(kept->GetTexture());
}

} // namespace
