#pragma once

#include "Graphics/GUI/Noesis/Data.h"
#include "Platform/Xaml/DelegateCommand.h"
#include "Util/Signal.h"

namespace Games::Components::LeaveQuestion {

// The question's three answers ("LeaveGUIData"), each a command the page's
// buttons bind to and a signal the play mode acts on.
class GUIData : public Noesis::Data {
public:
    GUIData();

    Xaml::DelegateCommand* getSaveCommand() const { return saveCommand.GetPtr(); }
    Xaml::DelegateCommand* getLeaveCommand() const { return leaveCommand.GetPtr(); }
    Xaml::DelegateCommand* getCancelCommand() const { return cancelCommand.GetPtr(); }
    // Where saving is locked (a mission that has not granted it yet) the
    // question offers no save the player could not make.
    bool getSaveOffered() const { return saveOffered; }
    bool getSaveLocked() const { return !saveOffered; }
    void setSaveOffered(bool value);

    Util::Signal<bool> saveChosen;
    Util::Signal<bool> leaveChosen;
    Util::Signal<bool> cancelChosen;

private:
    Xaml::Ptr<Xaml::DelegateCommand> saveCommand;
    Xaml::Ptr<Xaml::DelegateCommand> leaveCommand;
    Xaml::Ptr<Xaml::DelegateCommand> cancelCommand;
    bool saveOffered = true;
};

} // namespace Games::Components::LeaveQuestion
