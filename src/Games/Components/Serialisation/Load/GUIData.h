#pragma once

#include "Games/Components/Serialisation/Load/SavefileGUIData.h"
#include "Graphics/GUI/DHNoesis/Data/LocalisationData.h"
#include "Platform/Xaml/Collection.h"
#include "Platform/Xaml/DelegateCommand.h"
#include "Util/ObjectRegistry.h"
#include "Util/Signal.h"

#include <filesystem>

namespace Games::Components::Serialisation::Load {

// A list of saves with the details of the selected one ("LoadGUIData"). It
// only says what the player picked and confirmed; the list manager reads the
// files.
class GUIData : public Noesis::Data {
public:
    using Collection = Xaml::ObservableCollection<SavefileGUIData>;

    explicit GUIData(Util::ObjectRegistry& registry);

    // A new list always clears the selection.
    void setSavefiles(Xaml::Ptr<Collection> collection);
    void setSelectedSave(Xaml::Ptr<SavefileGUIData> entry);
    // Rows of the list announce the selection; other indices are only kept.
    void setSelectedSaveIndex(int index);
    // Shown on the selected entry, if any.
    void setErrorMessage(const std::string& text);

    Collection* getSavefiles() const { return savefiles.GetPtr(); }
    Graphics::GUI::DHNoesis::LocalisationData* getLocalisation() const { return localisation.GetPtr(); }
    SavefileGUIData* getSelectedSave() const { return selectedSave.GetPtr(); }
    int getSelectedSaveIndex() const { return selectedSaveIndex; }
    Xaml::DelegateCommand* getLoadCommand() const { return loadCommand.GetPtr(); }
    Xaml::DelegateCommand* getBackCommand() const { return backCommand.GetPtr(); }

    Util::Signal<std::filesystem::path> selectionChanged;
    Util::Signal<std::filesystem::path> loadRequested;
    Util::Signal<bool> backRequested;

private:
    Util::ObjectRegistry& registry;
    Xaml::Ptr<Graphics::GUI::DHNoesis::LocalisationData> localisation;
    Xaml::Ptr<Collection> savefiles;
    int selectedSaveIndex = -1;
    Xaml::Ptr<SavefileGUIData> selectedSave;
    Xaml::Ptr<Xaml::DelegateCommand> loadCommand;
    Xaml::Ptr<Xaml::DelegateCommand> backCommand;
};

} // namespace Games::Components::Serialisation::Load
