#pragma once

#include "Games/Components/Serialisation/Save/ExportData.h"
#include "Games/Components/Serialisation/Save/HeightmapData.h"
#include "Games/Components/Serialisation/Save/ImageData.h"
#include "Games/Components/Serialisation/Save/MinecraftData.h"
#include "Games/Components/Serialisation/Save/SaveData.h"
#include "Graphics/GUI/DHNoesis/Data/LocalisationData.h"
#include "Util/ObjectRegistry.h"

namespace Games::Components::Serialisation::Save {

// The save page's data ("SaveGUIData"): the save panel, the three export
// option panels and the export progress panel, at most one of them shown.
class GUIData : public Noesis::Data {
public:
    explicit GUIData(Util::ObjectRegistry& registry, Util::Config& config = Util::Config::instance());

    void hideAll();
    void showSave();
    void showMinecraft();
    void showExport();
    void showHeightmap();
    void showImage();

    SaveData& save() { return *savePanel; }
    MinecraftData& minecraft() { return *minecraftPanel; }
    ExportData& exportProgress() { return *exportPanel; }
    HeightmapData& heightmap() { return *heightmapPanel; }
    ImageData& image() { return *imagePanel; }

    Graphics::GUI::DHNoesis::LocalisationData* getLocalisation() const { return localisation.GetPtr(); }
    SaveData* getSave() const { return savePanel.GetPtr(); }
    MinecraftData* getMinecraft() const { return minecraftPanel.GetPtr(); }
    ExportData* getExport() const { return exportPanel.GetPtr(); }
    HeightmapData* getHeightmap() const { return heightmapPanel.GetPtr(); }
    ImageData* getImage() const { return imagePanel.GetPtr(); }

private:
    // The given panel visible and every other hidden; none hides all.
    void show(const Noesis::Data* shown);

    Util::ObjectRegistry& registry;
    Xaml::Ptr<Graphics::GUI::DHNoesis::LocalisationData> localisation;
    Xaml::Ptr<SaveData> savePanel;
    Xaml::Ptr<MinecraftData> minecraftPanel;
    Xaml::Ptr<ExportData> exportPanel;
    Xaml::Ptr<HeightmapData> heightmapPanel;
    Xaml::Ptr<ImageData> imagePanel;
};

} // namespace Games::Components::Serialisation::Save
