/*
 * Holds one language's data and exposes it to pages by reflection. The constructor registers the
 * type, so bindings can resolve its properties on any instance.
 */
#include "Graphics/GUI/DHNoesis/Data/LanguageData.h"

namespace Graphics::GUI::DHNoesis {

LanguageData::LanguageData(std::string name, std::string code, Xaml::Uri file,
                           Xaml::Ptr<Xaml::ResourceDictionary> resources)
    : name(std::move(name)), code(std::move(code)), file(std::move(file)), resources(std::move(resources)) {
    registerType();
}

// Writes to the bound "file" property arrive here too, through setFileText, so both routes raise
// the change.
void LanguageData::setFile(const Xaml::Uri& uri) {
    file = uri;
    OnPropertyChanged("file");
}

void LanguageData::registerType() {
    Xaml::Reflection::RegisterType<LanguageData>("LanguageData", [](Xaml::TypeClassBuilder<LanguageData>& type) {
        // Pages read the language's name as "Text"; it has no setter and is read-only.
        type.AddProperty("Text", &LanguageData::getName);
        type.AddProperty("file", &LanguageData::fileText, &LanguageData::setFileText);
        type.AddProperty("resources", &LanguageData::getResources);
        type.AddProperty("flag", &LanguageData::flag);
    });
}

} // namespace Graphics::GUI::DHNoesis
