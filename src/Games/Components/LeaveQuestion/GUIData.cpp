#include "Games/Components/LeaveQuestion/GUIData.h"

namespace Games::Components::LeaveQuestion {

GUIData::GUIData()
    : saveCommand(Xaml::MakePtr<Xaml::DelegateCommand>()), leaveCommand(Xaml::MakePtr<Xaml::DelegateCommand>()),
      cancelCommand(Xaml::MakePtr<Xaml::DelegateCommand>()) {
    Xaml::Reflection::RegisterType<GUIData>("LeaveGUIData", [](Xaml::TypeClassBuilder<GUIData>& builder) {
        builder.AddProperty("save_command", &GUIData::getSaveCommand);
        builder.AddProperty("leave_command", &GUIData::getLeaveCommand);
        builder.AddProperty("cancel_command", &GUIData::getCancelCommand);
    });
    saveCommand->SetExecuteFunc([this](const Xaml::Value&) { saveChosen.emit(true); });
    leaveCommand->SetExecuteFunc([this](const Xaml::Value&) { leaveChosen.emit(true); });
    cancelCommand->SetExecuteFunc([this](const Xaml::Value&) { cancelChosen.emit(true); });
}

} // namespace Games::Components::LeaveQuestion
