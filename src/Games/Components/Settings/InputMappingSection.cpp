/*
 * Exposes a section's localised name and its list of actions to the interface; the list starts
 * empty and is filled by the section's user through getMappings.
 */
#include "Games/Components/Settings/InputMappingSection.h"

namespace Games::Components::Settings {

InputMappingSection::InputMappingSection(const std::string& nameKey)
    : name(nameKey, "name", *this), mappings(Xaml::MakePtr<Xaml::ObservableCollection<InputMapping>>()) {
    Xaml::Reflection::RegisterType<InputMappingSection>(
        "InputMappingSection", [](Xaml::TypeClassBuilder<InputMappingSection>& type) {
            type.AddProperty("name", &InputMappingSection::getName);
            type.AddProperty("mappings", &InputMappingSection::getMappings);
        });
}

} // namespace Games::Components::Settings
