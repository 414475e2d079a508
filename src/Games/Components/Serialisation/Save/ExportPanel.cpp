/*
 * Keeps the state that the export option panels share and turns their buttons into signals. The
 * commands for change, cancel, export and replace only emit, so the work is left to whoever
 * listens, while the keep command closes the replace question by itself. That question belongs to
 * one name and folder, so the setters drop it as soon as either changes or the panel is hidden.
 * The folder is read from the configuration on construction and written back when it changes.
 */
#include "Games/Components/Serialisation/Save/ExportPanel.h"

#include "Games/Components/Serialisation/Save/Announce.h"
#include "Simulation/Export/Staging.h"

#include <set>

namespace Games::Components::Serialisation::Save {

namespace {

// The command keeps a reference to the signal, so the signal must outlive it. The panel's signals
// are declared before its commands, and are therefore constructed first and destroyed last.
Xaml::Ptr<Xaml::DelegateCommand> emitting(Util::Signal<bool>& signal) {
    return Xaml::MakePtr<Xaml::DelegateCommand>([&signal](const Xaml::Value&) { signal.emit(true); });
}

} // namespace

const Xaml::TypeClass& ExportPanel::baseType() {
    return Xaml::Reflection::RegisterType<ExportPanel>("ExportPanel", [](Xaml::TypeClassBuilder<ExportPanel>& builder) {
        builder.AddProperty("filename", &ExportPanel::getFilename, &ExportPanel::setFilename);
        builder.AddProperty("change_command", &ExportPanel::getChangeCommand);
        builder.AddProperty("cancel_command", &ExportPanel::getCancelCommand);
        builder.AddProperty("export_command", &ExportPanel::getExportCommand);
        builder.AddProperty("visible", &ExportPanel::isVisible);
        builder.AddProperty("folder_path", &ExportPanel::getFolderPath);
        builder.AddProperty("replace_question_visible", &ExportPanel::isReplaceQuestionVisible);
        builder.AddProperty("replace_command", &ExportPanel::getReplaceCommand);
        builder.AddProperty("keep_command", &ExportPanel::getKeepCommand);
    });
}

ExportPanel::ExportPanel(Util::Config& config, std::string folderKey, std::string filename,
                         FolderComparison comparison)
    : config(config), folderKey(std::move(folderKey)), comparison(comparison), filename(std::move(filename)),
      changeCommand(emitting(changeRequested)), cancelCommand(emitting(cancelRequested)),
      exportCommand(emitting(exportRequested)), replaceCommand(emitting(replaceConfirmed)),
      keepCommand(Xaml::MakePtr<Xaml::DelegateCommand>(
          [this](const Xaml::Value&) { setReplaceQuestionVisible(false); })) {
    // The parameter of the same name has been moved from by now, so the member must be named
    // through this. The default goes in before the read, which then finds a folder even when none
    // was stored.
    config.setDefault(this->folderKey, Util::Config::exportsPath().string());
    if (auto stored = config.getString(this->folderKey))
        folderPath = *stored;
}

void ExportPanel::removeUnfinishedExports(Util::Config& config) {
    // A set, so panels that remember the same path, or the exports folder itself, cause one pass
    // over it and not several.
    std::set<std::filesystem::path> folders{Util::Config::exportsPath()};
    for (const char* key : {minecraftFolderKey, imageFolderKey, heightmapFolderKey})
        if (auto folder = config.getString(key); folder && !folder->empty())
            folders.insert(std::filesystem::u8path(*folder));
    for (const auto& folder : folders)
        Simulation::Export::Staging::removeUnfinished(folder);
}

void ExportPanel::setFilename(const std::string& value) {
    if (announceChange(*this, filename, value, "filename"))
        setReplaceQuestionVisible(false);
}

void ExportPanel::setVisible(bool value) {
    announceChange(*this, visible, value, "visible");
    // Runs even if the panel was hidden already; a question that is not showing announces nothing.
    if (!value)
        setReplaceQuestionVisible(false);
}

void ExportPanel::setReplaceQuestionVisible(bool value) {
    announceChange(*this, replaceQuestionVisible, value, "replace_question_visible");
}

bool ExportPanel::sameFolder(const std::filesystem::path& folder) const {
    // Paths compare element by element, so "out//maps" equals "out/maps" here, while the text
    // comparison below takes them for two folders.
    if (comparison == FolderComparison::Path)
        return folder == std::filesystem::path(folderPath);
    return folder.string() == folderPath;
}

void ExportPanel::setFolder(const std::filesystem::path& folder) {
    if (sameFolder(folder))
        return;
    // Stored before it is announced, so that a binding reading the property in response gets the
    // new folder.
    folderPath = folder.string();
    OnPropertyChanged("folder_path");
    setReplaceQuestionVisible(false);
    config.setString(folderKey, folderPath);
}

} // namespace Games::Components::Serialisation::Save
