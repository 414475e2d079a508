#include "Platform/Xaml/Media.h"

namespace Xaml {

// The renderer installs how its textures go; images made before it simply
// have none.
std::function<void(unsigned)>& ImageSource::TextureReleaser() {
    static std::function<void(unsigned)> releaser;
    return releaser;
}

ImageSource::~ImageSource() {
    if (textureName && !IsExternal() && TextureReleaser())
        TextureReleaser()(textureName);
}

BitmapImage::~BitmapImage() = default;

void BitmapImage::SetUriSource(const std::string& value) {
    if (value == uri)
        return;
    uri = value;
    loaded = false;
    data = {};
    if (GetTextureName() && TextureReleaser())
        TextureReleaser()(GetTextureName());
    SetTextureName(0);
}

} // namespace Xaml
