#pragma once

#include "Games/Components/Serialisation/Save/ExportPanel.h"

namespace Games::Components::Serialisation::Save {

// The height-map export panel ("HeightmapData"): the image's size and the
// heights that map to its darkest and brightest values. Values outside a
// setting's range are ignored.
class HeightmapData : public ExportPanel {
public:
    explicit HeightmapData(Util::Config& config = Util::Config::instance());

    void setWidth(float value);
    void setHeight(float value);
    void setLowerLimit(float value);
    void setUpperLimit(float value);
    void setSeaLevel(float value);
    void setFixedHeightLimits(bool value);

    float getWidth() const { return width; }
    float getHeight() const { return height; }
    float getLowerLimit() const { return lowerLimit; }
    float getUpperLimit() const { return upperLimit; }
    float getSeaLevel() const { return seaLevel; }
    bool getFixedHeightLimits() const { return fixedHeightLimits; }

private:
    void setInRange(float& member, float value, float low, float high, const char* property);

    float width = 1024;
    float height = 1024;
    float lowerLimit = -2048;
    float upperLimit = 4096;
    float seaLevel = 10;
    bool fixedHeightLimits = true;
};

} // namespace Games::Components::Serialisation::Save
