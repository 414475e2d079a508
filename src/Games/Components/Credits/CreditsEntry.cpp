/*
 * Stores one credits block and registers its getters as the properties "title" and "name", the
 * names a page's bindings must use.
 */
#include "Games/Components/Credits/CreditsEntry.h"

namespace Games::Components::Credits {

CreditsEntry::CreditsEntry(std::string title, std::string name) : title(std::move(title)), name(std::move(name)) {
    Xaml::Reflection::RegisterType<CreditsEntry>("CreditsEntry", [](Xaml::TypeClassBuilder<CreditsEntry>& builder) {
        builder.AddProperty("title", &CreditsEntry::getTitle);
        builder.AddProperty("name", &CreditsEntry::getName);
    });
}

} // namespace Games::Components::Credits
