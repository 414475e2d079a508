/*
 * Creates, refreshes and cleans up images. A texture name lives in the image but is deleted
 * through a shared callback, which runs when the image is destroyed or is pointed at another URI.
 * Images made from memory are widened to RGBA here, so later code meets one pixel layout.
 */
#include "Platform/Xaml/Media.h"

namespace Xaml {

// The renderer installs how its textures go; images made before it simply
// have none.
std::function<void(unsigned)>& ImageSource::TextureReleaser() {
    static std::function<void(unsigned)> releaser;
    return releaser;
}

ImageSource::~ImageSource() {
    // A texture the caller owns is left alone; the name and the flag sit in this base class, so
    // both are still readable after the derived part is gone.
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
    // Without the zero, the destructor would release the same name a second time.
    SetTextureName(0);
}

Ptr<BitmapSource> BitmapSource::Create(int width, int height, float dpiX, float dpiY, const unsigned char* pixels,
                                       int stride, PixelFormat format) {
    const int channels = format == PixelFormat::RGBA8 ? 4 : 3;
    // Three RGB8 pixels need a stride of at least 9 bytes, RGBA8 ones 12; padding beyond that is
    // skipped.
    if (width <= 0 || height <= 0 || !pixels || stride < width * channels)
        return nullptr;
    Ptr<BitmapSource> source(new BitmapSource());
    source->dpiX = dpiX;
    source->dpiY = dpiY;
    source->data.width = width;
    source->data.height = height;
    source->data.pixels.resize(std::size_t(width) * std::size_t(height) * 4);
    unsigned char* out = source->data.pixels.data();
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = pixels + std::size_t(y) * std::size_t(stride);
        for (int x = 0; x < width; ++x, out += 4) {
            const unsigned char* pixel = row + std::size_t(x) * channels;
            out[0] = pixel[0];
            out[1] = pixel[1];
            out[2] = pixel[2];
            out[3] = channels == 4 ? pixel[3] : 255;
        }
    }
    return source;
}

} // namespace Xaml
