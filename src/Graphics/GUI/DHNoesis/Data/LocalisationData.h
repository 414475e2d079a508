#pragma once

#include "Graphics/GUI/DHNoesis/Data/LanguageData.h"
#include "Platform/Xaml/Collection.h"
#include "Util/Config.h"
#include "Util/Signal.h"

#include <filesystem>
#include <string>

namespace Graphics::GUI::DHNoesis {

// The installed languages and the current one, as screens bind them
// ("languages", "current_language"); writing "current_language" switches.
class LocalisationData : public Xaml::NotifyPropertyChangedBase {
public:
    LocalisationData();

    // Every ".xaml" file directly in the folder is a language named by its
    // stem, loaded through the XAML provider as "localisation/{code}.xaml".
    // The configured language becomes current, else the default one ("en",
    // else the first listed).
    void load(const std::filesystem::path& folder, Util::Config& config);
    LanguageData* loadLanguage(const std::string& code);
    Xaml::Ptr<Xaml::ResourceDictionary> loadDictionary(const std::string& uri);

    // The one way the language changes: raises "current_language", emits
    // languageChangedSignal and stores the code as the setting "language".
    void setCurrentLanguage(LanguageData* language);
    LanguageData* currentLanguage() const { return current; }
    LanguageData* defaultLanguage() const { return fallback; }
    Xaml::ObservableCollection<LanguageData>* languages() const { return list.GetPtr(); }

    Util::Signal<LanguageData*> languageChangedSignal;

private:
    Xaml::Ptr<Xaml::ObservableCollection<LanguageData>> list;
    // Both belong to the list.
    LanguageData* current = nullptr;
    LanguageData* fallback = nullptr;
    Util::Config* config = nullptr;
};

} // namespace Graphics::GUI::DHNoesis
