#pragma once

#include "Platform/Xaml/Providers.h"

#include <filesystem>
#include <string>
#include <vector>

namespace Graphics::GUI::DHNoesis {

// XAML files below the UI root.
class DHXamlProvider : public Xaml::XamlProvider {
public:
    explicit DHXamlProvider(std::filesystem::path root) : root(std::move(root)) {}
    Xaml::Ptr<Xaml::Stream> LoadXaml(const Xaml::Uri& uri) override;

private:
    std::filesystem::path root;
};

// Image files below the UI root; the kit decodes them, none larger than a
// page can show.
class DHTextureProvider : public Xaml::FileTextureProvider {
public:
    // A backdrop across the widest window the game offers, with room to spare;
    // the pages' own pictures are a few hundred pixels.
    static constexpr int largestSide = 2048;
    static constexpr Xaml::ImageBound pageImages{largestSide, uint64_t(largestSide) * largestSide};

    explicit DHTextureProvider(std::filesystem::path root) : FileTextureProvider(pageImages), root(std::move(root)) {}

protected:
    Xaml::Ptr<Xaml::Stream> OpenStream(const Xaml::Uri& uri) override;

private:
    std::filesystem::path root;
};

// Every weight and style of "Rajdhani" is its medium face. Rajdhani draws
// Latin letters only: Greek, Cyrillic and the rest come from DejaVu Sans,
// Chinese, Japanese and Korean from Noto Sans CJK, emoji from Symbola, all
// system fonts opened when a character first needs them.
class FontProvider : public Xaml::FontProvider {
public:
    static constexpr const char* fontFile = "Rajdhani-Medium.woff";
    static constexpr const char* fallbacks[] = {"DejaVu Sans", "Noto Sans CJK", "Symbola"};

    explicit FontProvider(std::filesystem::path fontsFolder) : fontsFolder(std::move(fontsFolder)) {}
    Xaml::FontSource MatchFont(const Xaml::Uri& baseUri, const char* familyName, Xaml::FontWeight weight,
                               Xaml::FontStretch stretch, Xaml::FontStyle style) override;
    bool FamilyExists(const Xaml::Uri&, const char*) override { return true; }
    std::vector<std::string> FallbackFamilies() override;

private:
    std::filesystem::path fontsFolder;
};

} // namespace Graphics::GUI::DHNoesis
