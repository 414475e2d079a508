/*
 * Finds bitmaps by the requested string first and touches the disk only on a miss. A failed lookup
 * is not stored, so a file that appears later is found by the next call.
 */
#include "Graphics/GUI/DHNoesis/ImageCache.h"

#include "Graphics/GUI/DHNoesis/DHStream.h"
#include "Platform/Xaml/Providers.h"
#include "Util/Config.h"

namespace Graphics::GUI::DHNoesis {

ImageCache& ImageCache::instance() {
    static ImageCache cache;
    return cache;
}

ImageCache::ImageCache() : root(Util::Config::guiPath()) {}

Xaml::Ptr<Xaml::BitmapImage> ImageCache::get(const std::string& path) {
    if (auto found = images.find(path); found != images.end())
        return found->second;
    const auto file = pathBelow(root, Xaml::Uri(path).GetPath());
    if (!file || !std::filesystem::exists(*file))
        return nullptr;
    // The key is the unparsed path, so two spellings of one file get two bitmaps.
    auto image = Xaml::MakePtr<Xaml::BitmapImage>(path);
    images.emplace(path, image);
    return image;
}

} // namespace Graphics::GUI::DHNoesis
