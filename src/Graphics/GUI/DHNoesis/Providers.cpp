/*
 * Serves the kit's requests for pages, textures and fonts as file streams. Pages and textures are
 * confined to their root folder, while fonts come from the fonts folder or, for the fallback
 * families, from the system.
 */
#include "Graphics/GUI/DHNoesis/Providers.h"

#include "Graphics/GUI/DHNoesis/DHStream.h"
#include "Platform/Kit/Font.h"
#include "Util/Assert.h"

#include <fmt/format.h>

#include <cstring>
#include <iterator>

namespace Graphics::GUI::DHNoesis {

namespace {
Xaml::Ptr<Xaml::Stream> openBelow(const std::filesystem::path& root, const Xaml::Uri& uri) {
    const auto path = pathBelow(root, uri.GetPath());
    // A path that leads out of the root yields no stream, just as if there were nothing to load.
    if (!path)
        return nullptr;
    return DHStream::open(*path);
}
} // namespace

Xaml::Ptr<Xaml::Stream> DHXamlProvider::LoadXaml(const Xaml::Uri& uri) { return openBelow(root, uri); }

Xaml::Ptr<Xaml::Stream> DHTextureProvider::OpenStream(const Xaml::Uri& uri) { return openBelow(root, uri); }

// Matches by family name alone; weight, stretch and style are ignored, so a family has one face. A
// null name skips the comparisons and ends at the assertion.
Xaml::FontSource FontProvider::MatchFont(const Xaml::Uri&, const char* familyName, Xaml::FontWeight, Xaml::FontStretch,
                                         Xaml::FontStyle) {
    if (familyName && std::strcmp(familyName, "Rajdhani") == 0)
        return {fontFile, DHStream::open(fontsFolder / fontFile), 0};
    for (const char* fallback : fallbacks)
        if (familyName && std::strcmp(familyName, fallback) == 0) {
            // A missing system font leaves its characters as boxes, not the page broken.
            try {
                const auto file = Kit::Font::findFile(fallback);
                return {file.filename().string(), DHStream::open(file), 0};
            } catch (const Kit::FontException& missing) {
                Util::reportError(fmt::format("the fallback font is missing: {}", missing.what()));
                return {};
            }
        }
    DH_ASSERT(false, fmt::format("FontProvider::MatchFont: font not found {}", familyName ? familyName : ""));
    return {};
}

// Hands out the same list that MatchFont accepts, so a fallback named here is recognised there.
std::vector<std::string> FontProvider::FallbackFamilies() { return {std::begin(fallbacks), std::end(fallbacks)}; }

} // namespace Graphics::GUI::DHNoesis
