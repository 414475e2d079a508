/*
 * Turns the page's save, leave and cancel commands into signals, and publishes one flag,
 * saveOffered, as two opposite properties for the page.
 */
#include "Games/Components/LeaveQuestion/GUIData.h"

namespace Games::Components::LeaveQuestion {

GUIData::GUIData()
    : saveCommand(Xaml::MakePtr<Xaml::DelegateCommand>()), leaveCommand(Xaml::MakePtr<Xaml::DelegateCommand>()),
      cancelCommand(Xaml::MakePtr<Xaml::DelegateCommand>()) {
    Xaml::Reflection::RegisterType<GUIData>("LeaveGUIData", [](Xaml::TypeClassBuilder<GUIData>& builder) {
        builder.AddProperty("save_command", &GUIData::getSaveCommand);
        builder.AddProperty("leave_command", &GUIData::getLeaveCommand);
        builder.AddProperty("cancel_command", &GUIData::getCancelCommand);
        builder.AddProperty("save_offered", &GUIData::getSaveOffered);
        builder.AddProperty("save_locked", &GUIData::getSaveLocked);
    });
    // The flag is checked when the command runs, so a save triggered while saving is locked emits
    // nothing. Leaving and cancelling have no such condition.
    saveCommand->SetExecuteFunc([this](const Xaml::Value&) {
        if (saveOffered)
            saveChosen.emit(true);
    });
    leaveCommand->SetExecuteFunc([this](const Xaml::Value&) { leaveChosen.emit(true); });
    cancelCommand->SetExecuteFunc([this](const Xaml::Value&) { cancelChosen.emit(true); });
}

void GUIData::setSaveOffered(bool value) {
    if (value == saveOffered)
        return;
    saveOffered = value;
    // save_locked has no field of its own but is the negation of saveOffered, so both names are
    // announced: a change from true to false makes save_offered false and save_locked true.
    OnPropertyChanged("save_offered");
    OnPropertyChanged("save_locked");
}

} // namespace Games::Components::LeaveQuestion
