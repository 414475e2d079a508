#pragma once

#include "Games/Components/Sandbox/WorldEntry.h"
#include "Graphics/GUI/Noesis/Data.h"
#include "Platform/Xaml/Collection.h"
#include "Platform/Xaml/DelegateCommand.h"
#include "Util/Signal.h"

#include <filesystem>
#include <functional>
#include <string>

namespace Games::Components::Sandbox {

// The world files of one folder as the page lists them ("SandboxWorldList"),
// the one chosen, and the command that loads it.
class WorldList : public Noesis::Data {
public:
    // Gives the title of a file from its path.
    using Titling = std::function<std::string(const std::filesystem::path&)>;

    WorldList(std::filesystem::path folder, Titling titling);

    // Lists the folder's ".dhs" files by name; a folder that cannot be read
    // lists nothing.
    void read();

    Xaml::ObservableCollection<WorldEntry>* getItems() const { return items.GetPtr(); }
    int getSelectedIndex() const { return selectedIndex; }
    void setSelectedIndex(int value);
    Xaml::DelegateCommand* getLoadCommand() const { return loadCommand.GetPtr(); }
    // The chosen entry's file is asked for, if an entry is chosen.
    void loadSelected();

    const std::filesystem::path& getFolder() const { return folder; }
    const std::string& getErrorMessage() const { return errorMessage; }
    void setErrorMessage(const std::string& value);

    Util::Signal<std::filesystem::path> loadRequested;

private:
    std::filesystem::path folder;
    Titling titling;
    Xaml::Ptr<Xaml::ObservableCollection<WorldEntry>> items;
    Xaml::Ptr<Xaml::DelegateCommand> loadCommand;
    int selectedIndex = -1;
    std::string errorMessage;
};

} // namespace Games::Components::Sandbox
