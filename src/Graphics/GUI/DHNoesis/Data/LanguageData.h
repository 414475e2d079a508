#pragma once

#include "Platform/Xaml/Media.h"
#include "Platform/Xaml/Providers.h"
#include "Platform/Xaml/Reflection.h"
#include "Platform/Xaml/ResourceDictionary.h"

#include <string>

namespace Graphics::GUI::DHNoesis {

// One installed language: its dictionary, its own name and its flag, as the
// language list of the settings shows them.
class LanguageData : public Xaml::NotifyPropertyChangedBase {
public:
    LanguageData(std::string name, std::string code, Xaml::Uri file, Xaml::Ptr<Xaml::ResourceDictionary> resources);

    const std::string& getName() const { return name; }
    const std::string& getCode() const { return code; }
    const Xaml::Uri& getFile() const { return file; }
    // Names another file; the dictionary already loaded stays.
    void setFile(const Xaml::Uri& uri);
    Xaml::ResourceDictionary* getResources() const { return resources.GetPtr(); }

    // The dictionary's "language_flag"; the dictionary owns it.
    Xaml::ImageSource* flag = nullptr;

    // Makes the reflected type "LanguageData" known (once).
    static void registerType();

private:
    std::string fileText() const { return file.Str(); }
    void setFileText(std::string text) { setFile(Xaml::Uri(std::move(text))); }

    std::string name;
    std::string code;
    Xaml::Uri file;
    Xaml::Ptr<Xaml::ResourceDictionary> resources;
};

} // namespace Graphics::GUI::DHNoesis
