/*
 * Backs one row of the input-mapping page. The constructor publishes the row's properties under
 * their binding names, routes the two commands to the handlers it was given and fills the key
 * list. Later changes of the combination refill that same list object through setKeys.
 */
#include "Games/Components/Settings/InputMapping.h"

namespace Games::Components::Settings {

void fillKeys(Xaml::ObservableCollection<InputKey>& keys, const Util::Input::Combination& combination) {
    keys.Clear();
    // Walking the ascending codes backwards puts 306 before 97, so that pair shows as Ctrl, then
    // A.
    for (auto code = combination.keys.rbegin(); code != combination.keys.rend(); ++code)
        keys.Add(Xaml::MakePtr<InputKey>(*code));
}

InputMapping::InputMapping(const std::string& textKey, std::string descriptionKey, Util::Input::Action action,
                           const Util::Input::Combination& combination, Handler click, Handler hover)
    : name(textKey, "name", *this), descriptionKey(std::move(descriptionKey)),
      keys(Xaml::MakePtr<Xaml::ObservableCollection<InputKey>>()),
      clickCommand(Xaml::MakePtr<Xaml::DelegateCommand>()), hoverCommand(Xaml::MakePtr<Xaml::DelegateCommand>()),
      action(action), click(std::move(click)), hover(std::move(hover)) {
    Xaml::Reflection::RegisterType<InputMapping>("InputMapping", [](Xaml::TypeClassBuilder<InputMapping>& type) {
        type.AddProperty("name", &InputMapping::getName);
        type.AddProperty("keys", &InputMapping::getKeys);
        type.AddProperty("click_command", &InputMapping::getClickCommand);
        type.AddProperty("hover_command", &InputMapping::getHoverCommand);
    });
    // Without "this->" the name would mean the constructor's parameter, which has already been
    // moved from. An empty handler makes the command do nothing.
    clickCommand->SetExecuteFunc([this](const Xaml::Value&) {
        if (this->click)
            this->click(this->action, *this);
    });
    hoverCommand->SetExecuteFunc([this](const Xaml::Value&) {
        if (this->hover)
            this->hover(this->action, *this);
    });
    setKeys(combination);
}

void InputMapping::setKeys(const Util::Input::Combination& combination) {
    fillKeys(*keys, combination);
    OnPropertyChanged("keys");
}

} // namespace Games::Components::Settings
