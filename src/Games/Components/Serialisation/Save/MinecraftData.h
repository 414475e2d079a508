#pragma once

#include "Games/Components/Serialisation/Save/ExportPanel.h"
#include "Graphics/GUI/DHNoesis/ListItem.h"
#include "Platform/Xaml/Collection.h"

namespace Games::Components::Serialisation::Save {

// The Minecraft export panel ("MinecraftData"): world size, height limit and
// the export theme.
class MinecraftData : public ExportPanel {
public:
    using Themes = Xaml::ObservableCollection<Graphics::GUI::DHNoesis::ListItem>;

    // The themes are the folders of `themesFolder`; a folder that cannot be
    // walked leaves the list empty.
    explicit MinecraftData(Util::Config& config = Util::Config::instance(),
                           const std::filesystem::path& themesFolder = defaultThemesFolder());

    static std::filesystem::path defaultThemesFolder();

    void setAutoCalculateHeight(bool value);
    bool getAutoCalculateHeight() const { return autoCalculateHeight; }
    bool isHeightEnabled() const { return !autoCalculateHeight; }
    Themes* getThemes() const { return themes.GetPtr(); }

    int sizeIndex = 0;
    int heightLimit = 384;
    int themeIndex = 0;

private:
    void fillThemes(const std::filesystem::path& themesFolder);

    bool autoCalculateHeight = true;
    Xaml::Ptr<Themes> themes;
};

} // namespace Games::Components::Serialisation::Save
