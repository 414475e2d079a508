#pragma once

#include "Graphics/GUI/Noesis/Data.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Graphics::GUI::DHNoesis {

class LocalisedString;

// What the localisation's registry points at (weakly): dropping it takes the
// string's id out of the registry.
class LocalisationUpdater {
public:
    LocalisationUpdater(LocalisedString& string, uint64_t id) : string(string), id(id) {}
    ~LocalisationUpdater();
    LocalisationUpdater(const LocalisationUpdater&) = delete;
    LocalisationUpdater& operator=(const LocalisationUpdater&) = delete;

    LocalisedString& string;
    const uint64_t id;
};

// A translated text member of a view model: it keeps its key's text in the
// current language and raises its owner's property when that text changes.
class LocalisedString {
public:
    LocalisedString();
    LocalisedString(const std::string& key, std::string propertyName, Noesis::Data& owner);
    LocalisedString(const LocalisedString&) = delete;
    LocalisedString& operator=(const LocalisedString&) = delete;

    // Another key translates again and raises the property; the same key does nothing.
    void setKey(const std::string& newKey);
    // Stores a new translation and raises the property, unless the text is a literal.
    void update(const std::string& text);
    // A text that is not translated: later language changes leave it.
    void setLiteral(const std::string& text);

    const std::string& getValue() const { return value; }
    const std::string& getKey() const { return key; }
    const std::string& getPropertyName() const { return propertyName; }
    uint64_t getId() const { return id; }
    bool isTranslated() const { return translated; }

private:
    uint64_t id;
    std::shared_ptr<LocalisationUpdater> updater;
    std::function<void(const std::string&)> notifier;
    std::string value;
    std::string propertyName;
    std::string key;
    bool translated = true;
};

} // namespace Graphics::GUI::DHNoesis
