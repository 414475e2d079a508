#pragma once

#include "Graphics/GUI/Noesis/Data.h"
#include "Platform/Xaml/DelegateCommand.h"
#include "Util/Config.h"
#include "Util/Signal.h"

#include <filesystem>
#include <string>

namespace Games::Components::Serialisation::Save {

// What the three export option panels share: the output name, the export
// folder remembered in the configuration, the change, cancel and export
// commands, the question whether to replace an earlier export of the name
// with its replace and keep commands, and the panel's visibility. Derived panels register their own
// type name with this one as its base.
class ExportPanel : public Noesis::Data {
public:
    // How "folder_path" is compared with a new folder: as file-system paths
    // or as plain texts.
    enum class FolderComparison { Path, Text };

    // The key's default is the exports folder; a stored folder wins over it.
    ExportPanel(Util::Config& config, std::string folderKey, std::string filename, FolderComparison comparison);

    // Stores and announces a different name; an empty one clears the name.
    void setFilename(const std::string& value);
    void setVisible(bool value);
    // A different folder is shown and written to the configuration; the same
    // one writes nothing.
    void setFolder(const std::filesystem::path& folder);
    // Shows or hides the question whether to replace the earlier export; a
    // new name, a new folder or the panel closing hides it.
    void setReplaceQuestionVisible(bool value);

    const std::string& getFilename() const { return filename; }
    bool isVisible() const { return visible; }
    bool isReplaceQuestionVisible() const { return replaceQuestionVisible; }
    const std::string& getFolderPath() const { return folderPath; }
    const std::string& getFolderKey() const { return folderKey; }
    Xaml::DelegateCommand* getChangeCommand() const { return changeCommand.GetPtr(); }
    Xaml::DelegateCommand* getCancelCommand() const { return cancelCommand.GetPtr(); }
    Xaml::DelegateCommand* getExportCommand() const { return exportCommand.GetPtr(); }
    Xaml::DelegateCommand* getReplaceCommand() const { return replaceCommand.GetPtr(); }
    Xaml::DelegateCommand* getKeepCommand() const { return keepCommand.GetPtr(); }

    // The registered base of the panels' types.
    static const Xaml::TypeClass& baseType();

    // The configuration keys of the panels' folders.
    static constexpr const char* minecraftFolderKey = "minecraft_save_folder";
    static constexpr const char* imageFolderKey = "image_save_folder";
    static constexpr const char* heightmapFolderKey = "heightmap_save_folder";
    // What exports killed before they finished left in the exports folder
    // and in each folder a panel remembers: earlier exports put back, the
    // hidden folders removed. Once at start.
    static void removeUnfinishedExports(Util::Config& config);

    Util::Signal<bool> changeRequested;
    Util::Signal<bool> cancelRequested;
    Util::Signal<bool> exportRequested;
    Util::Signal<bool> replaceConfirmed;

private:
    bool sameFolder(const std::filesystem::path& folder) const;

    Util::Config& config;
    std::string folderKey;
    FolderComparison comparison;
    std::string filename;
    bool visible = false;
    bool replaceQuestionVisible = false;
    std::string folderPath;
    Xaml::Ptr<Xaml::DelegateCommand> changeCommand;
    Xaml::Ptr<Xaml::DelegateCommand> cancelCommand;
    Xaml::Ptr<Xaml::DelegateCommand> exportCommand;
    Xaml::Ptr<Xaml::DelegateCommand> replaceCommand;
    Xaml::Ptr<Xaml::DelegateCommand> keepCommand;
};

} // namespace Games::Components::Serialisation::Save
