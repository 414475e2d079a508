/*
 * Takes a save's picture from the scene as JPEG bytes in Extra, and turns such bytes back into a
 * UI image. Both directions share one long side: it sizes the capture and bounds what is decoded.
 */
#include "Simulation/Worlds/Serialisation/Thumbnail.h"

#include "Platform/Kit/ImageIo.h"

#include <cstdint>

namespace Simulation::Worlds::Serialisation {

namespace {

// Lowering this also makes makeThumbnail refuse pictures captured at the former size.
constexpr float longSide = 800.0f;
constexpr float thumbnailQuality = 0.9f;
constexpr float thumbnailDpi = 96.0f;

} // namespace

std::optional<glm::ivec2> thumbnailSize(glm::ivec2 view) {
    if (view.x <= 0 || view.y <= 0)
        return std::nullopt;
    // A view of 1600 x 900 gives 800 x 450; a square one takes the branch below and gives 800 x
    // 800.
    if (view.x > view.y)
        return glm::ivec2(int(longSide), int(longSide / float(view.x) * float(view.y)));
    return glm::ivec2(int(longSide / float(view.y) * float(view.x)), int(longSide));
}

void captureThumbnail(Extra& extra, SceneImageSource* scene) {
    // Cleared first, so the early returns below leave no outdated picture.
    extra.imageData.reset();
    if (!scene)
        return;
    const auto size = thumbnailSize(scene->viewSize());
    // Truncation can reach zero: a view of 2000 x 1 gives 800 x 0.
    if (!size || size->x <= 0 || size->y <= 0)
        return;
    extra.imageData = Kit::encodeJpeg(scene->draw(*size), thumbnailQuality);
}

Xaml::Ptr<Xaml::BitmapSource> makeThumbnail(const Extra& extra) {
    if (!extra.imageData || extra.imageData->empty())
        return nullptr;
    try {
        // Nothing larger than the game ever writes: a few hundred bytes of
        // JPEG may claim a picture of hundreds of megabytes.
        constexpr auto side = std::uint32_t(longSide);
        const auto surface = Kit::decodeImage8u(extra.imageData->data(), extra.imageData->size(),
                                                Kit::ImageReadLimit{side, std::uint64_t(side) * side});
        return Xaml::BitmapSource::Create(
            surface.getWidth(), surface.getHeight(), thumbnailDpi, thumbnailDpi, surface.getData(),
            int(surface.getRowBytes()),
            surface.hasAlpha() ? Xaml::BitmapSource::PixelFormat::RGBA8 : Xaml::BitmapSource::PixelFormat::RGB8);
    } catch (const Kit::ImageIoException&) {
        return nullptr;
    }
}

} // namespace Simulation::Worlds::Serialisation
