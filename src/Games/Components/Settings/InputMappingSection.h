#pragma once

#include "Games/Components/Settings/InputMapping.h"

namespace Games::Components::Settings {

// A named group of actions on the input-mapping page.
class InputMappingSection : public Noesis::Data {
public:
    explicit InputMappingSection(const std::string& nameKey);

    const std::string& getName() const { return name.getValue(); }
    Xaml::ObservableCollection<InputMapping>* getMappings() const { return mappings.GetPtr(); }

private:
    Graphics::GUI::DHNoesis::LocalisedString name;
    Xaml::Ptr<Xaml::ObservableCollection<InputMapping>> mappings;
};

} // namespace Games::Components::Settings
