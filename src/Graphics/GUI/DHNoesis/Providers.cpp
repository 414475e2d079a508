#include "Graphics/GUI/DHNoesis/Providers.h"

#include "Graphics/GUI/DHNoesis/DHStream.h"
#include "Util/Assert.h"

#include <fmt/format.h>

#include <cstring>

namespace Graphics::GUI::DHNoesis {

namespace {
Xaml::Ptr<Xaml::Stream> openBelow(const std::filesystem::path& root, const Xaml::Uri& uri) {
    const auto path = pathBelow(root, uri.GetPath());
    if (!path)
        return nullptr;
    return DHStream::open(*path);
}
} // namespace

Xaml::Ptr<Xaml::Stream> DHXamlProvider::LoadXaml(const Xaml::Uri& uri) { return openBelow(root, uri); }

Xaml::Ptr<Xaml::Stream> DHTextureProvider::OpenStream(const Xaml::Uri& uri) { return openBelow(root, uri); }

Xaml::FontSource FontProvider::MatchFont(const Xaml::Uri&, const char* familyName, Xaml::FontWeight, Xaml::FontStretch,
                                         Xaml::FontStyle) {
    if (familyName && std::strcmp(familyName, "Rajdhani") == 0)
        return {fontFile, DHStream::open(fontsFolder / fontFile), 0};
    DH_ASSERT(false, fmt::format("FontProvider::MatchFont: font not found {}", familyName ? familyName : ""));
    return {};
}

} // namespace Graphics::GUI::DHNoesis
