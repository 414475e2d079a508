/*
 * Connects the save panel's XAML bindings to signals. The three commands and a new file name are
 * only passed on, and the saving itself is left to whoever listens. The overwrite warning, the
 * name problem and the visibility are set from outside through the setters, which tell the page.
 */
#include "Games/Components/Serialisation/Save/SaveData.h"

#include "Games/Components/Serialisation/Save/Announce.h"

namespace Games::Components::Serialisation::Save {

SaveData::SaveData()
    : newVersionCommand(Xaml::MakePtr<Xaml::DelegateCommand>()), cancelCommand(Xaml::MakePtr<Xaml::DelegateCommand>()),
      saveCommand(Xaml::MakePtr<Xaml::DelegateCommand>()) {
    Xaml::Reflection::RegisterType<SaveData>("SaveData", [](Xaml::TypeClassBuilder<SaveData>& builder) {
        builder.AddProperty("filename", &SaveData::filename, &SaveData::setFilename);
        // This property and those below have no setter: the page can read them but not write them.
        builder.AddProperty("overwrite_warning_visible", &SaveData::isOverwriteWarningVisible);
        builder.AddProperty("name_problem", &SaveData::getNameProblem);
        builder.AddProperty("name_problem_visible", &SaveData::hasNameProblem);
        builder.AddProperty("new_version_command", &SaveData::getNewVersionCommand);
        builder.AddProperty("cancel_command", &SaveData::getCancelCommand);
        builder.AddProperty("save_command", &SaveData::getSaveCommand);
        builder.AddProperty("visible", &SaveData::isVisible);
    });
    newVersionCommand->SetExecuteFunc([this](const Xaml::Value&) { newVersionRequested.emit(true); });
    cancelCommand->SetExecuteFunc([this](const Xaml::Value&) { cancelRequested.emit(true); });
    saveCommand->SetExecuteFunc([this](const Xaml::Value&) { saveRequested.emit(true); });
}

void SaveData::setFilename(const std::string& value) {
    // An empty value passes even when the name is already empty: setting "" twice emits twice,
    // setting "town" twice emits once.
    if (!value.empty() && value == name)
        return;
    // Stored before anything is announced, so a listener that reads filename() finds the new name.
    name = value;
    OnPropertyChanged("filename");
    filenameChanged.emit(name);
}

void SaveData::setOverwriteWarningVisible(bool value) {
    announceChange(*this, overwriteWarningVisible, value, "overwrite_warning_visible");
}

void SaveData::setNameProblem(const std::string& value) {
    if (value == nameProblem)
        return;
    nameProblem = value;
    OnPropertyChanged("name_problem");
    // Computed from the text, so it has to be announced along with it.
    OnPropertyChanged("name_problem_visible");
}

void SaveData::setVisible(bool value) {
    announceChange(*this, visible, value, "visible");
}

} // namespace Games::Components::Serialisation::Save
