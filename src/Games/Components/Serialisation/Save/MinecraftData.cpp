/*
 * Fills the Minecraft export panel and binds it to XAML. The constructor registers the properties
 * and then lists the themes from the given folder; the page picks one by its position, and
 * MinecraftExport looks it up in the same list. Size, height limit and theme index are bound
 * straight to public members, while automatic height goes through a setter because a second
 * property depends on it.
 */
#include "Games/Components/Serialisation/Save/MinecraftData.h"

#include "Games/Components/Serialisation/Save/Announce.h"
#include "Simulation/Export/Minecraft/ThemeList.h"
#include "Util/Assert.h"

#include <fmt/format.h>

namespace Games::Components::Serialisation::Save {

MinecraftData::MinecraftData(Util::Config& config, const std::filesystem::path& themesFolder)
    : ExportPanel(config, minecraftFolderKey, "durnholt 2 export", FolderComparison::Path),
      themes(Xaml::MakePtr<Themes>()) {
    Xaml::Reflection::RegisterType<MinecraftData>(
        "MinecraftData",
        [](Xaml::TypeClassBuilder<MinecraftData>& builder) {
            builder.AddProperty("size_index", &MinecraftData::sizeIndex);
            builder.AddProperty("auto_calculate_height", &MinecraftData::getAutoCalculateHeight,
                                &MinecraftData::setAutoCalculateHeight);
            builder.AddProperty("height_enabled", &MinecraftData::isHeightEnabled);
            builder.AddProperty("height_limit", &MinecraftData::heightLimit);
            builder.AddProperty("themes", &MinecraftData::getThemes);
            builder.AddProperty("theme_index", &MinecraftData::themeIndex);
        },
        &baseType());
    fillThemes(themesFolder);
}

std::filesystem::path MinecraftData::defaultThemesFolder() {
    return Util::Config::assetsPath() / "export" / "minecraft";
}

void MinecraftData::setAutoCalculateHeight(bool value) {
    // height_enabled is computed as the opposite of this setting, so it has to be announced too
    // whenever announceChange reports a change.
    if (announceChange(*this, autoCalculateHeight, value, "auto_calculate_height"))
        OnPropertyChanged("height_enabled");
}

void MinecraftData::fillThemes(const std::filesystem::path& themesFolder) {
    std::vector<Simulation::Export::Minecraft::ThemeEntry> entries;
    try {
        // If this throws, entries stays empty and the loop below adds nothing.
        entries = Simulation::Export::Minecraft::listThemes(themesFolder);
    } catch (const std::filesystem::filesystem_error& error) {
        // Without themes the panel still opens; the exporter says why it cannot run.
        DH_ASSERT(false, fmt::format("export themes not listed: {}", error.what()));
    }
    for (const auto& entry : entries) {
        if (entry.builtIn) {
            // The first argument is a text key built from the name, so "forest" gives
            // "minecraft_forest_theme"; the second is the value the export reads.
            themes->Add(Xaml::MakePtr<Graphics::GUI::DHNoesis::ListItem>(fmt::format("minecraft_{}_theme", entry.name),
                                                                         entry.name));
            continue;
        }
        auto item = Xaml::MakePtr<Graphics::GUI::DHNoesis::ListItem>("_blank", entry.name);
        // A theme that is not built in has no text key of its own, so its name is shown as it
        // stands.
        item->setLiteralText(entry.name);
        themes->Add(item);
    }
}

} // namespace Games::Components::Serialisation::Save
