#pragma once

#include "Graphics/GUI/DHNoesis/Data/LocalisationData.h"
#include "Util/Config.h"
#include "Util/Signal.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Graphics::GUI::DHNoesis {

class LocalisationUpdater;

// Turns translation keys into the current language's texts, falling back to
// the default language, and re-translates every live LocalisedString when
// the language changes. Main thread only.
class Localisation : public virtual Util::Listener {
public:
    static Localisation& instance();
    // False once the singleton is gone at exit (strings dying later leave it be).
    static bool alive();
    ~Localisation();

    // The languages of the localisation folder below the UI root; the UI
    // start-up does this once.
    void load(const std::filesystem::path& folder = Util::Config::localisationPath(),
              Util::Config& config = Util::Config::instance());
    // Empty text when neither language has the key (reported), or when no
    // language is loaded at all.
    std::string translate(std::string_view key);
    // The text with its "{}" slots filled by the values in order; slots
    // beyond the values stay as they are.
    std::string translate(std::string_view key, const std::vector<std::string>& values);
    // An id already present keeps its entry.
    void registerUpdater(uint64_t id, std::weak_ptr<LocalisationUpdater> updater);
    void unregisterUpdater(uint64_t id);
    void languageChanged();
    // Forgets every string and language; nothing translates afterwards.
    void clear();

    // The languages as screens bind them; null after clear.
    LocalisationData* getData() const { return data.GetPtr(); }

private:
    Localisation();
    void makeData();

    Xaml::Ptr<LocalisationData> data;
    std::map<uint64_t, std::weak_ptr<LocalisationUpdater>> registry;
};

} // namespace Graphics::GUI::DHNoesis
