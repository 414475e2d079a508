/*
 * Keeps a game texture wrapped for the XAML kit in a shared slot that the source's callback reads,
 * so a new texture only refills the slot and the source is made anew just when the size changes.
 */
#include "Graphics/GUI/DHNoesis/TextureSource.h"

#include "Platform/Xaml/Render/RenderDevice.h"

namespace Graphics::GUI::DHNoesis {

TextureSource::TextureSource(Kit::gl::Texture2dRef texture) { setTexture(std::move(texture)); }

TextureSource::~TextureSource() { wrapped->Reset(); }

void TextureSource::setTexture(Kit::gl::Texture2dRef newTexture) {
    if (newTexture != texture) {
        texture = std::move(newTexture);
        *wrapped = texture ? Xaml::GLFactory::WrapTexture(texture->getId(), texture->getWidth(), texture->getHeight(), 1,
                                                         true, false)
                          : nullptr;
    }
    // No texture counts as 0 by 0, so even a null one gets a source on construction.
    const int width = texture ? texture->getWidth() : 0, height = texture ? texture->getHeight() : 0;
    if (!source || source->GetPixelWidth() != width || source->GetPixelHeight() != height)
        source = Xaml::MakePtr<Xaml::DynamicTextureSource>(width, height, [shown = wrapped] { return shown->GetPtr(); });
}

} // namespace Graphics::GUI::DHNoesis
