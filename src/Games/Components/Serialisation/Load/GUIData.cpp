/*
 * Holds what the load page binds to and turns the player's actions into signals. Picking a row
 * sets the index, which emits that row's path; a listener is then expected to hand back the
 * details through setSelectedSave. The load command reads those details, not the row.
 */
#include "Games/Components/Serialisation/Load/GUIData.h"

#include "Graphics/GUI/DHNoesis/Localisation.h"

namespace Games::Components::Serialisation::Load {

GUIData::GUIData(Util::ObjectRegistry& registry)
    : registry(registry), localisation(Graphics::GUI::DHNoesis::Localisation::instance().getData()),
      savefiles(Xaml::MakePtr<Collection>()), loadCommand(Xaml::MakePtr<Xaml::DelegateCommand>()),
      backCommand(Xaml::MakePtr<Xaml::DelegateCommand>()) {
    Xaml::Reflection::RegisterType<GUIData>("LoadGUIData", [](Xaml::TypeClassBuilder<GUIData>& builder) {
        builder.AddProperty("savefiles", &GUIData::getSavefiles);
        builder.AddProperty("localisation", &GUIData::getLocalisation);
        builder.AddProperty("selected_save", &GUIData::getSelectedSave);
        builder.AddProperty("selected_save_index", &GUIData::getSelectedSaveIndex, &GUIData::setSelectedSaveIndex);
        builder.AddProperty("load_command", &GUIData::getLoadCommand);
        builder.AddProperty("back_command", &GUIData::getBackCommand);
    });
    // Rows are listed as not valid, so loading waits until the details of a readable save have
    // replaced the empty entry.
    loadCommand->SetExecuteFunc([this](const Xaml::Value&) {
        if (selectedSave && selectedSave->isValid())
            loadRequested.emit(selectedSave->getPath());
    });
    backCommand->SetExecuteFunc([this](const Xaml::Value&) { backRequested.emit(true); });
    // Gives selectedSave its empty entry, so the details are not null before the first real list
    // arrives.
    setSavefiles(Xaml::MakePtr<Collection>());
}

void GUIData::setSavefiles(Xaml::Ptr<Collection> collection) {
    savefiles = std::move(collection);
    OnPropertyChanged("savefiles");
    setSelectedSave(SavefileGUIData::makeEmpty());
    // Back to -1, so picking the same row number in the new list counts as a change and is
    // announced.
    setSelectedSaveIndex(-1);
}

void GUIData::setSelectedSave(Xaml::Ptr<SavefileGUIData> entry) {
    selectedSave = std::move(entry);
    OnPropertyChanged("selected_save");
}

void GUIData::setSelectedSaveIndex(int index) {
    if (index == selectedSaveIndex)
        return;
    selectedSaveIndex = index;
    OnPropertyChanged("selected_save_index");
    if (SavefileGUIData* entry = savefiles->Get(index))
        selectionChanged.emit(entry->getPath());
}

void GUIData::setErrorMessage(const std::string& text) {
    if (selectedSave)
        selectedSave->setErrorMessage(text);
}

} // namespace Games::Components::Serialisation::Load
