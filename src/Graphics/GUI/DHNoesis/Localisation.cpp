/*
 * Looks up texts in the loaded language dictionaries and pushes new ones to registered strings. A
 * language change in the data fires languageChanged, which walks the registry and hands each
 * living string its fresh translation. The registry holds weak pointers, so it keeps no string
 * alive.
 */
#include "Graphics/GUI/DHNoesis/Localisation.h"

#include "Graphics/GUI/DHNoesis/LocalisedString.h"
#include "Util/Assert.h"

#include <fmt/format.h>

namespace Graphics::GUI::DHNoesis {

namespace {

// Strings that outlive the singleton at exit must not reach it.
bool singletonGone = false;

// The key's entry when it is a text.
const std::string* lookUp(const LanguageData* language, const std::string& key) {
    if (!language || !language->getResources())
        return nullptr;
    // A missing key and an entry that is no text both end as null, which sends translate on to the
    // default language.
    auto* entry = dynamic_cast<Xaml::BoxedValue*>(language->getResources()->Get(key));
    return entry ? std::get_if<std::string>(&entry->value) : nullptr;
}

} // namespace

Localisation& Localisation::instance() {
    static Localisation localisation;
    return localisation;
}

bool Localisation::alive() { return !singletonGone; }

Localisation::Localisation() { makeData(); }

Localisation::~Localisation() { singletonGone = true; }

void Localisation::makeData() {
    data = Xaml::MakePtr<LocalisationData>();
    data->languageChangedSignal.connect(*this, [this](LanguageData* const&) { languageChanged(); });
}

void Localisation::load(const std::filesystem::path& folder, Util::Config& config) {
    // After clear the data is gone, so a new load needs a new object with its signal connected
    // again.
    if (!data)
        makeData();
    data->load(folder, config);
}

std::string Localisation::translate(std::string_view key) {
    // Without a default language nothing is looked up, not even in the current one.
    if (!data || !data->defaultLanguage())
        return {};
    const std::string text(key);
    if (const std::string* found = lookUp(data->currentLanguage(), text))
        return *found;
    if (const std::string* found = lookUp(data->defaultLanguage(), text))
        return *found;
    DH_ASSERT(false, fmt::format("Missing default translation key: {}", text));
    return {};
}

std::string Localisation::translate(std::string_view key, const std::vector<std::string>& values) {
    std::string text = translate(key);
    // Filled by hand: a dictionary's stray brace must not fail the message.
    size_t from = 0;
    for (const auto& value : values) {
        const auto slot = text.find("{}", from);
        if (slot == std::string::npos)
            break;
        text.replace(slot, 2, value);
        // The search goes on behind the inserted value, so braces inside a value are not filled.
        // For "{} of {}" with 3 and 5, the first slot is at 0, the search resumes at 1 and finds
        // the second at 5.
        from = slot + value.size();
    }
    return text;
}

void Localisation::registerUpdater(uint64_t id, std::weak_ptr<LocalisationUpdater> updater) {
    registry.emplace(id, std::move(updater));
}

void Localisation::unregisterUpdater(uint64_t id) { registry.erase(id); }

void Localisation::languageChanged() {
    // A notified screen may make or drop strings meanwhile.
    const auto entries = registry;
    // A string dropped during the walk fails to lock and is skipped; one made meanwhile has
    // already translated itself.
    for (const auto& [id, weak] : entries)
        if (auto updater = weak.lock())
            updater->string.update(translate(updater->string.getKey()));
}

void Localisation::clear() {
    registry.clear();
    data.Reset();
}

} // namespace Graphics::GUI::DHNoesis
