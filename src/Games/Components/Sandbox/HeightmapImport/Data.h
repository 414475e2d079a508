/*
 * State the import tab shares between the page and the component that does the work. The page
 * writes settings through the setters and raises requests through the two commands; the component
 * listens to the signals and answers by setting the filename, preview and error text.
 */
#pragma once

#include "Games/Components/Sandbox/MapData.h"
#include "Graphics/GUI/DHNoesis/TextureSource.h"
#include "Graphics/GUI/Noesis/Data.h"
#include "Platform/Xaml/DelegateCommand.h"
#include "Util/Signal.h"

#include <memory>
#include <string>

namespace Games::Components::Sandbox::HeightmapImport {

// The import tab's view model ("HeightmapImportData"): the chosen file, its
// preview, the water level and height limits, and the new map's options.
class Data : public Noesis::Data {
public:
    explicit Data(Kit::gl::Texture2dRef noImage);

    // This is display text, not a path to open: after a failed load it holds the reason.
    const std::string& getFilename() const { return filename; }
    void setFilename(const std::string& value);
    // The pointer stays owned by this object, so a caller must not keep it beyond the object's
    // life.
    Xaml::DynamicTextureSource* getHeightmap() const { return heightmap.source.GetPtr(); }
    void setHeightmap(Kit::gl::Texture2dRef texture);
    const Kit::gl::Texture2dRef& getHeightmapTexture() const { return heightmap.texture; }

    float getWaterLevel() const { return waterLevel; }
    float getLowerLimit() const { return lowerLimit; }
    float getUpperLimit() const { return upperLimit; }
    // A percentage; readers divide it by 100. The range is not checked here, nor is the lower
    // limit held below the upper one.
    void setWaterLevel(float value) { setLimit(waterLevel, value, "water_level", waterLevelChanged); }
    void setLowerLimit(float value) { setLimit(lowerLimit, value, "lower_limit", lowerLimitChanged); }
    void setUpperLimit(float value) { setLimit(upperLimit, value, "upper_limit", upperLimitChanged); }

    MapData* getMapData() const { return mapData.GetPtr(); }
    const std::string& getErrorMessage() const { return errorMessage; }
    void setErrorMessage(const std::string& value);

    Xaml::DelegateCommand* getChangeImage() const { return changeImageCommand.GetPtr(); }
    Xaml::DelegateCommand* getImportCommand() const { return importCommand.GetPtr(); }

    // Both requests send a bare true, while the three setting signals carry the new value and fire
    // only when it differs from the old one.
    Util::Signal<bool> changeImage;
    Util::Signal<bool> importRequested;
    Util::Signal<float> waterLevelChanged;
    Util::Signal<float> lowerLimitChanged;
    Util::Signal<float> upperLimitChanged;

private:
    void setLimit(float& field, float value, const char* name, Util::Signal<float>& changed);

    std::string filename;
    // Pairs the source the page draws from with the texture behind it, which the two getters above
    // hand out separately.
    Graphics::GUI::DHNoesis::TextureSource heightmap;
    Xaml::Ptr<Xaml::DelegateCommand> changeImageCommand;
    Xaml::Ptr<Xaml::DelegateCommand> importCommand;
    // The starting settings: a water level of 10 percent and limits from -200 to 2000, which are
    // scaled only when a world is made.
    float waterLevel = 10.0f;
    float lowerLimit = -200.0f;
    float upperLimit = 2000.0f;
    Xaml::Ptr<MapData> mapData;
    // Empty when there is nothing to report; changing a setting empties it again.
    std::string errorMessage;
};

} // namespace Games::Components::Sandbox::HeightmapImport
