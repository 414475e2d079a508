#pragma once

#include "Platform/Kit/gl/Texture2d.h"
#include "Platform/Xaml/Media.h"

#include <memory>

namespace Graphics::GUI::DHNoesis {

// Shows a texture of the game (a render, a preview) in a XAML image: a screen
// binds `source`. A new texture of the same size keeps the same source, so the
// image does not have to be bound again.
class TextureSource {
public:
    explicit TextureSource(Kit::gl::Texture2dRef texture);
    // An image still bound afterwards shows nothing rather than a texture
    // that may be gone.
    ~TextureSource();
    TextureSource(const TextureSource&) = delete;
    TextureSource& operator=(const TextureSource&) = delete;

    void setTexture(Kit::gl::Texture2dRef texture);

    Xaml::Ptr<Xaml::DynamicTextureSource> source;
    // Shared with the sources made here, which ask it for what to draw.
    std::shared_ptr<Xaml::Ptr<Xaml::Texture>> wrapped = std::make_shared<Xaml::Ptr<Xaml::Texture>>();
    Kit::gl::Texture2dRef texture;
};

} // namespace Graphics::GUI::DHNoesis
