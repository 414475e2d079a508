#pragma once

#include "Games/Components/Settings/InputKey.h"
#include "Graphics/GUI/DHNoesis/LocalisedString.h"
#include "Platform/Xaml/Collection.h"
#include "Platform/Xaml/DelegateCommand.h"
#include "Util/Input/Mappings.h"

#include <functional>
#include <string>

namespace Games::Components::Settings {

// Replaces a list of key caps by one per code, highest code first, so the
// modifiers lead.
void fillKeys(Xaml::ObservableCollection<InputKey>& keys, const Util::Input::Combination& combination);

// One action's row: its name, its keys, and commands for a click (record a
// new combination) and a hover (explain the action).
class InputMapping : public Noesis::Data {
public:
    using Handler = std::function<void(Util::Input::Action, InputMapping&)>;

    InputMapping(const std::string& textKey, std::string descriptionKey, Util::Input::Action action,
                 const Util::Input::Combination& combination, Handler click, Handler hover);

    void setKeys(const Util::Input::Combination& combination);

    const std::string& getName() const { return name.getValue(); }
    const std::string& getNameKey() const { return name.getKey(); }
    const std::string& getDescriptionKey() const { return descriptionKey; }
    Xaml::ObservableCollection<InputKey>* getKeys() const { return keys.GetPtr(); }
    Xaml::DelegateCommand* getClickCommand() const { return clickCommand.GetPtr(); }
    Xaml::DelegateCommand* getHoverCommand() const { return hoverCommand.GetPtr(); }
    Util::Input::Action getAction() const { return action; }

private:
    Graphics::GUI::DHNoesis::LocalisedString name;
    std::string descriptionKey;
    Xaml::Ptr<Xaml::ObservableCollection<InputKey>> keys;
    Xaml::Ptr<Xaml::DelegateCommand> clickCommand;
    Xaml::Ptr<Xaml::DelegateCommand> hoverCommand;
    Util::Input::Action action;
    Handler click;
    Handler hover;
};

} // namespace Games::Components::Settings
