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

} // namespace Xaml
