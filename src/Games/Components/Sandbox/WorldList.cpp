/*
 * Lists a folder's world files as bindable entries and turns the page's load command into a signal
 * carrying the chosen path. The constructor only registers the bindings and wires the command, so
 * read() has to run before there is anything to choose. After that the page moves the choice
 * through "selected_index", and the command leads by way of loadSelected() to loadRequested.
 */
#include "Games/Components/Sandbox/WorldList.h"

#include <algorithm>
#include <system_error>
#include <vector>

namespace Games::Components::Sandbox {

WorldList::WorldList(std::filesystem::path folder, Titling titling)
    : folder(std::move(folder)), titling(std::move(titling)),
      items(Xaml::MakePtr<Xaml::ObservableCollection<WorldEntry>>()),
      loadCommand(Xaml::MakePtr<Xaml::DelegateCommand>()) {
    Xaml::Reflection::RegisterType<WorldList>("SandboxWorldList", [](Xaml::TypeClassBuilder<WorldList>& builder) {
        builder.AddProperty("items", &WorldList::getItems);
        builder.AddProperty("selected_index", &WorldList::getSelectedIndex, &WorldList::setSelectedIndex);
        builder.AddProperty("load_command", &WorldList::getLoadCommand);
        builder.AddProperty("error_message", &WorldList::getErrorMessage);
    });
    loadCommand->SetExecuteFunc([this](const Xaml::Value&) { loadSelected(); });
}

void WorldList::read() {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // The error_code overloads report failure without throwing: a folder that cannot be opened
    // skips the loop, and a failed step ends it with the files found so far kept.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->path().extension() == ".dhs" && it->is_regular_file(error))
            files.push_back(it->path());
    // Directory iteration has no guaranteed order.
    std::sort(files.begin(), files.end());
    items->Clear();
    for (const auto& file : files)
        items->Add(Xaml::MakePtr<WorldEntry>(titling(file), file));
    // Set after the entries are added, so that listeners told of index 0 find an entry there; -1
    // stands for an empty list.
    setSelectedIndex(files.empty() ? -1 : 0);
}

void WorldList::setSelectedIndex(int value) {
    // An unchanged value notifies nobody, which stops a binding that writes back what it was just
    // told.
    if (selectedIndex == value)
        return;
    selectedIndex = value;
    OnPropertyChanged("selected_index");
}

void WorldList::loadSelected() {
    if (WorldEntry* entry = items->Get(selectedIndex))
        loadRequested.emit(entry->getPath());
}

} // namespace Games::Components::Sandbox

namespace Games::Components::Sandbox {

void WorldList::setErrorMessage(const std::string& value) {
    errorMessage = value;
    OnPropertyChanged("error_message");
}

} // namespace Games::Components::Sandbox
