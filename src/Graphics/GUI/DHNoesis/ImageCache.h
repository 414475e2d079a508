#pragma once

#include "Platform/Xaml/Media.h"

#include <filesystem>
#include <string>
#include <unordered_map>

namespace Graphics::GUI::DHNoesis {

// Bitmaps of the UI folder by the path exactly as asked for, so screens
// showing the same picture share one texture. Main thread only.
class ImageCache {
public:
    static ImageCache& instance();

    // None for a file that is not there (asked again next time) or a path
    // that leaves the UI folder.
    Xaml::Ptr<Xaml::BitmapImage> get(const std::string& path);
    void clear() { images.clear(); }

    // Where the files are looked for: the UI folder unless a test says otherwise.
    void setRoot(std::filesystem::path folder) { root = std::move(folder); }

private:
    ImageCache();

    std::filesystem::path root;
    std::unordered_map<std::string, Xaml::Ptr<Xaml::BitmapImage>> images;
};

} // namespace Graphics::GUI::DHNoesis
