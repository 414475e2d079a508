#pragma once

#include "Graphics/GUI/DHNoesis/LocalisedString.h"
#include "Graphics/GUI/Noesis/Data.h"
#include "Platform/Xaml/Collection.h"

#include <array>
#include <string>

namespace Games::Components::GameUI {

// A rainfall preset as the lists show it ("RainfallPreset"): its name and
// the name's text in the player's language.
class RainfallPreset : public Noesis::Data {
public:
    // The preset kinds in the order of their index.
    static constexpr std::array<const char*, 6> names{"RANDOM", "BALANCED", "MONSOON", "ARID", "NONE", "LINEAR"};

    explicit RainfallPreset(const std::string& name);

    const std::string& getText() const { return text.getValue(); }
    const std::string& getValue() const { return value; }

private:
    Graphics::GUI::DHNoesis::LocalisedString text;
    std::string value;
};

// The six presets in index order; the sandbox page lists the same.
Xaml::Ptr<Xaml::ObservableCollection<RainfallPreset>> makeRainfallPresets();

} // namespace Games::Components::GameUI
