#pragma once

#include "Games/Components/Settings/InputMapping.h"

namespace Games::Components::Settings {

// The box shown while a combination is recorded: the keys so far, OK and
// Cancel, and the refusal of no keys for an action that needs one.
class InputMappingOverlay : public Noesis::Data {
public:
    InputMappingOverlay();

    bool isVisible() const { return visible; }
    void setVisible(bool value);
    void setKeys(const Util::Input::Combination& combination);
    // Shows that the action cannot be left without a key.
    bool isKeyNeeded() const { return keyNeeded; }
    void setKeyNeeded(bool value);
    Xaml::ObservableCollection<InputKey>* getKeys() const { return keys.GetPtr(); }
    Xaml::DelegateCommand* getOkCommand() const { return okCommand.GetPtr(); }
    Xaml::DelegateCommand* getCancelCommand() const { return cancelCommand.GetPtr(); }

    std::function<void()> accept;
    std::function<void()> cancel;

private:
    bool visible = false;
    bool keyNeeded = false;
    Xaml::Ptr<Xaml::ObservableCollection<InputKey>> keys;
    Xaml::Ptr<Xaml::DelegateCommand> okCommand;
    Xaml::Ptr<Xaml::DelegateCommand> cancelCommand;
};

} // namespace Games::Components::Settings
