/*
 * Builds the panels of the save page and switches between them. Every show method, and hideAll,
 * goes through show, which compares each panel's address with the requested one.
 */
#include "Games/Components/Serialisation/Save/GUIData.h"

#include "Graphics/GUI/DHNoesis/Localisation.h"

namespace Games::Components::Serialisation::Save {

// The three option panels receive the same configuration, where each finds its own remembered
// folder.
GUIData::GUIData(Util::ObjectRegistry& registry, Util::Config& config)
    : registry(registry), localisation(Graphics::GUI::DHNoesis::Localisation::instance().getData()),
      savePanel(Xaml::MakePtr<SaveData>()), minecraftPanel(Xaml::MakePtr<MinecraftData>(config)),
      exportPanel(Xaml::MakePtr<ExportData>()), heightmapPanel(Xaml::MakePtr<HeightmapData>(config)),
      imagePanel(Xaml::MakePtr<ImageData>(config)) {
    Xaml::Reflection::RegisterType<GUIData>("SaveGUIData", [](Xaml::TypeClassBuilder<GUIData>& builder) {
        builder.AddProperty("localisation", &GUIData::getLocalisation);
        builder.AddProperty("save", &GUIData::getSave);
        builder.AddProperty("minecraft", &GUIData::getMinecraft);
        builder.AddProperty("export", &GUIData::getExport);
        builder.AddProperty("heightmap", &GUIData::getHeightmap);
        builder.AddProperty("image", &GUIData::getImage);
    });
}

// No panel has a null address, so each comparison in show fails and all five are hidden.
void GUIData::hideAll() { show(nullptr); }

void GUIData::show(const Noesis::Data* shown) {
    // Each panel is set once to its final state, so showing the panel that
    // is already shown (the manager does it every frame) announces nothing.
    savePanel->setVisible(savePanel.GetPtr() == shown);
    // The panels are set in a fixed order: going from the heightmap to the save panel, the save
    // panel is shown before the heightmap is hidden. Just one is visible again when the function
    // returns. A panel added to the page needs its own line here, or switching would leave it as
    // it was.
    minecraftPanel->setVisible(minecraftPanel.GetPtr() == shown);
    exportPanel->setVisible(exportPanel.GetPtr() == shown);
    heightmapPanel->setVisible(heightmapPanel.GetPtr() == shown);
    imagePanel->setVisible(imagePanel.GetPtr() == shown);
}

void GUIData::showSave() { show(savePanel.GetPtr()); }
void GUIData::showMinecraft() { show(minecraftPanel.GetPtr()); }
void GUIData::showExport() { show(exportPanel.GetPtr()); }
void GUIData::showHeightmap() { show(heightmapPanel.GetPtr()); }
void GUIData::showImage() { show(imagePanel.GetPtr()); }

} // namespace Games::Components::Serialisation::Save
