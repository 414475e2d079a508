/*
 * Builds the list of languages from a folder and switches between them. load collects the codes,
 * loadLanguage turns each into a list entry, and setCurrentLanguage then announces and stores the
 * choice. The list owns the entries, and the current and default languages are plain pointers into
 * it, so they must be reset whenever the list is replaced.
 */
#include "Graphics/GUI/DHNoesis/Data/LocalisationData.h"

#include "Platform/Xaml/GUI.h"
#include "Util/Assert.h"

#include <fmt/format.h>

#include <map>
#include <vector>

namespace Graphics::GUI::DHNoesis {

namespace {

void registerType() {
    Xaml::Reflection::RegisterType<LocalisationData>(
        "LocalisationData", [](Xaml::TypeClassBuilder<LocalisationData>& type) {
            type.AddProperty("languages", &LocalisationData::languages);
            type.AddProperty("current_language", &LocalisationData::currentLanguage,
                             &LocalisationData::setCurrentLanguage);
        });
}

// "de.xaml" gives "de". If the folder can't be read, the error is reported and the codes gathered
// so far are still returned.
std::vector<std::string> languageCodes(const std::filesystem::path& folder) {
    std::vector<std::string> codes;
    try {
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.is_regular_file() && entry.path().extension() == ".xaml")
                codes.push_back(entry.path().stem().string());
    } catch (const std::exception& error) {
        DH_ASSERT(false, fmt::format("Error reading localisation directory: {}", error.what()));
    }
    return codes;
}

} // namespace

LocalisationData::LocalisationData() : list(Xaml::MakePtr<Xaml::ObservableCollection<LanguageData>>()) {
    registerType();
    LanguageData::registerType();
}

void LocalisationData::load(const std::filesystem::path& folder, Util::Config& settings) {
    config = &settings;
    // Cleared before the old list is released, because both point into it. With current null, the
    // choice at the end also counts as a change and is announced, even for the same code.
    current = fallback = nullptr;
    list = Xaml::MakePtr<Xaml::ObservableCollection<LanguageData>>();
    std::map<std::string, LanguageData*> byCode;
    for (const auto& code : languageCodes(folder)) {
        LanguageData* language = loadLanguage(code);
        if (!language)
            continue;
        byCode[code] = language;
        if (code == "en")
            fallback = language;
    }
    if (!fallback && list->Count() > 0)
        fallback = list->Get(0);
    DH_ASSERT(list->Count() > 0, "no valid languages");
    if (list->Count() == 0)
        return;
    // When the configured code isn't among the loaded languages, the default is used and
    // setCurrentLanguage writes its code over the setting.
    const auto configured = byCode.find(settings.language());
    setCurrentLanguage(configured != byCode.end() ? configured->second : fallback);
}

// The entry joins the list only after its dictionary, name and flag have all been found, so a
// failed language leaves no trace there. The returned pointer stays valid as long as the list
// holds the entry.
LanguageData* LocalisationData::loadLanguage(const std::string& code) {
    const std::string file = fmt::format("localisation/{}.xaml", code);
    auto dictionary = loadDictionary(file);
    if (!dictionary)
        return nullptr;
    auto* name = dynamic_cast<Xaml::BoxedValue*>(dictionary->Get("language_name"));
    DH_ASSERT(name != nullptr, fmt::format("Translation language {} missing language_name", file));
    if (!name)
        return nullptr;
    auto* flag = dynamic_cast<Xaml::ImageSource*>(dictionary->Get("language_flag"));
    DH_ASSERT(flag != nullptr, fmt::format("Translation language {} language_flag is not an ImageSource", file));
    if (!flag)
        return nullptr;
    auto language = Xaml::MakePtr<LanguageData>(Xaml::asString(name->value), code, Xaml::Uri(file), dictionary);
    language->flag = flag;
    list->Add(language);
    return language.GetPtr();
}

// Exceptions are reported and end as null, so one broken file doesn't stop the others from
// loading. Markup whose root isn't a ResourceDictionary also gives null, through the cast.
Xaml::Ptr<Xaml::ResourceDictionary> LocalisationData::loadDictionary(const std::string& uri) {
    try {
        return Xaml::DynamicPtrCast<Xaml::ResourceDictionary>(Xaml::GUI::LoadXaml(Xaml::Uri(uri)));
    } catch (const std::exception& error) {
        DH_ASSERT(false, fmt::format("Error loading language dictionary '{}': {}", uri, error.what()));
    } catch (...) {
        DH_ASSERT(false, fmt::format("Unknown error loading language dictionary '{}'", uri));
    }
    return nullptr;
}

void LocalisationData::setCurrentLanguage(LanguageData* language) {
    if (language == current)
        return;
    // Set before anyone is told, so listeners that ask for currentLanguage get the new one. A null
    // language is announced as well, but leaves the stored setting alone.
    current = language;
    OnPropertyChanged("current_language");
    languageChangedSignal.emit(current);
    if (config && current)
        config->setLanguage(current->getCode());
}

} // namespace Graphics::GUI::DHNoesis
