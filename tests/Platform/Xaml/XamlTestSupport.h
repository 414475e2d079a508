/*
 * Lets XAML tests run without game files: providers that answer page and font requests, a reader
 * for whole files, and the namespace text a page's root element needs.
 */
#pragma once

#include "Platform/Xaml/GUI.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace XamlTest {

// Serves pages from memory and fonts from Debian's DejaVu, so the tests need
// nothing from the game.
class MemoryXamlProvider : public Xaml::XamlProvider {
public:
    // Keyed by the path part of the requested address. A path not entered here gives a null
    // stream.
    std::map<std::string, std::string> files;
    Xaml::Ptr<Xaml::Stream> LoadXaml(const Xaml::Uri& uri) override {
        auto found = files.find(uri.GetPath());
        if (found == files.end())
            return nullptr;
        return Xaml::MakePtr<Xaml::MemoryStream>(std::vector<char>(found->second.begin(), found->second.end()));
    }
};

// A file that cannot be opened gives an empty vector, not an error, so callers have to check for
// that.
inline std::vector<char> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

class DejaVuFontProvider : public Xaml::FontProvider {
public:
    Xaml::FontSource MatchFont(const Xaml::Uri&, const char*, Xaml::FontWeight, Xaml::FontStretch,
                               Xaml::FontStyle) override {
        auto bytes = readFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        // Without the font on the machine the answer is an empty FontSource rather than a stream
        // with no bytes.
        if (bytes.empty())
            return {};
        return {"DejaVuSans.ttf", Xaml::MakePtr<Xaml::MemoryStream>(std::move(bytes)), 0};
    }
    bool FamilyExists(const Xaml::Uri&, const char*) override { return true; }
};

// Belongs inside the root's start tag, after a space that the caller supplies.
inline const char* header() {
    return R"(xmlns="http://schemas.microsoft.com/winfx/2006/xaml/presentation" )"
           R"(xmlns:x="http://schemas.microsoft.com/winfx/2006/xaml")";
}

} // namespace XamlTest
