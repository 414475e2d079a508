#pragma once

#include "Games/Components/Settings/InputMapping.h"

namespace Games::Components::Settings {

// The box shown while a combination is recorded: the keys so far, OK and Cancel.
class InputMappingOverlay : public Noesis::Data {
public:
    InputMappingOverlay();

    bool isVisible() const { return visible; }
    void setVisible(bool value);
    void setKeys(const Util::Input::Combination& combination);
    Xaml::ObservableCollection<InputKey>* getKeys() const { return keys.GetPtr(); }
    Xaml::DelegateCommand* getOkCommand() const { return okCommand.GetPtr(); }
    Xaml::DelegateCommand* getCancelCommand() const { return cancelCommand.GetPtr(); }

    std::function<void()> accept;
    std::function<void()> cancel;

private:
    bool visible = false;
    Xaml::Ptr<Xaml::ObservableCollection<InputKey>> keys;
    Xaml::Ptr<Xaml::DelegateCommand> okCommand;
    Xaml::Ptr<Xaml::DelegateCommand> cancelCommand;
};

} // namespace Games::Components::Settings
