/*
 * Keeps one text in step with its key. The string owns its updater, and the registry sees it
 * weakly; when the updater dies, it removes the id. New translations arrive through update, which
 * stores them and notifies the owner.
 */
#include "Graphics/GUI/DHNoesis/LocalisedString.h"

#include "Graphics/GUI/DHNoesis/Localisation.h"
#include "Graphics/GUI/DHNoesis/NotifyPropertyChanged.h"

namespace Graphics::GUI::DHNoesis {

namespace {
uint64_t nextId() {
    static uint64_t counter = 0;
    return ++counter;
}
} // namespace

LocalisationUpdater::~LocalisationUpdater() {
    if (Localisation::alive())
        Localisation::instance().unregisterUpdater(id);
}

// Has no key or notifier yet, and joins the registry only at the first setKey.
LocalisedString::LocalisedString() : id(nextId()), updater(std::make_shared<LocalisationUpdater>(*this, id)) {}

LocalisedString::LocalisedString(const std::string& key, std::string propertyName, Noesis::Data& owner)
    : id(nextId()), updater(std::make_shared<LocalisationUpdater>(*this, id)),
      notifier([&owner](const std::string& name) { notifyPropertyChanged(owner, name); }),
      propertyName(std::move(propertyName)), key(key) {
    Localisation::instance().registerUpdater(id, updater);
    // Stored directly rather than through update, because the owner may still be under
    // construction and must not be notified.
    value = Localisation::instance().translate(key);
}

void LocalisedString::setKey(const std::string& newKey) {
    if (newKey == key)
        return;
    key = newKey;
    // Ends a literal's hold before update runs, which would otherwise discard the new translation.
    translated = true;
    Localisation::instance().registerUpdater(id, updater);
    update(Localisation::instance().translate(key));
}

void LocalisedString::update(const std::string& text) {
    if (!translated)
        return;
    value = text;
    if (notifier)
        notifier(propertyName);
}

void LocalisedString::setLiteral(const std::string& text) {
    value = text;
    translated = false;
}

} // namespace Graphics::GUI::DHNoesis
