/*
 * Holds what the recording box shows and passes its two buttons on to callbacks. Whoever owns the
 * overlay assigns accept and cancel and pushes the state in through the setters, which notify the
 * bindings.
 */
#include "Games/Components/Settings/InputMappingOverlay.h"

namespace Games::Components::Settings {

InputMappingOverlay::InputMappingOverlay()
    : keys(Xaml::MakePtr<Xaml::ObservableCollection<InputKey>>()), okCommand(Xaml::MakePtr<Xaml::DelegateCommand>()),
      cancelCommand(Xaml::MakePtr<Xaml::DelegateCommand>()) {
    Xaml::Reflection::RegisterType<InputMappingOverlay>(
        "InputMappingOverlay", [](Xaml::TypeClassBuilder<InputMappingOverlay>& type) {
            type.AddProperty("visible", &InputMappingOverlay::isVisible);
            type.AddProperty("keys", &InputMappingOverlay::getKeys);
            type.AddProperty("key_needed", &InputMappingOverlay::isKeyNeeded);
            type.AddProperty("ok_command", &InputMappingOverlay::getOkCommand);
            type.AddProperty("cancel_command", &InputMappingOverlay::getCancelCommand);
        });
    // The callback is read at the moment of the click, so it can be assigned or replaced after
    // construction; while it is empty, OK does nothing.
    okCommand->SetExecuteFunc([this](const Xaml::Value&) {
        if (accept)
            accept();
    });
    cancelCommand->SetExecuteFunc([this](const Xaml::Value&) {
        if (cancel)
            cancel();
    });
}

// An unchanged value returns early, so bindings are notified only on a real change.
void InputMappingOverlay::setVisible(bool value) {
    if (value == visible)
        return;
    visible = value;
    OnPropertyChanged("visible");
}

void InputMappingOverlay::setKeyNeeded(bool value) {
    if (value == keyNeeded)
        return;
    keyNeeded = value;
    OnPropertyChanged("key_needed");
}

// Unlike the two flags, the keys are refilled and announced even when the combination is the same
// as before.
void InputMappingOverlay::setKeys(const Util::Input::Combination& combination) {
    fillKeys(*keys, combination);
    OnPropertyChanged("keys");
}

} // namespace Games::Components::Settings
