/*
 * Binds the height-map export panel's settings to XAML and screens the numbers written to them.
 * Each numeric setter passes its member, limits and property name to setInRange, which drops a
 * value out of range and hands the rest to announceChange. Member and property name must match,
 * since bound controls learn of a change by that name. The switch for fixed limits has no range
 * and goes to announceChange directly.
 */
#include "Games/Components/Serialisation/Save/HeightmapData.h"

#include "Games/Components/Serialisation/Save/Announce.h"

namespace Games::Components::Serialisation::Save {

namespace {

// Largest image side and, with its negative, both ends of the height limits; a float holds it
// exactly.
constexpr float largest = 999999;

} // namespace

HeightmapData::HeightmapData(Util::Config& config)
    : ExportPanel(config, heightmapFolderKey, "heightmap.png", FolderComparison::Text) {
    Xaml::Reflection::RegisterType<HeightmapData>(
        "HeightmapData",
        [](Xaml::TypeClassBuilder<HeightmapData>& builder) {
            builder.AddProperty("width", &HeightmapData::getWidth, &HeightmapData::setWidth);
            builder.AddProperty("height", &HeightmapData::getHeight, &HeightmapData::setHeight);
            builder.AddProperty("lower_limit", &HeightmapData::getLowerLimit, &HeightmapData::setLowerLimit);
            builder.AddProperty("upper_limit", &HeightmapData::getUpperLimit, &HeightmapData::setUpperLimit);
            builder.AddProperty("sea_level", &HeightmapData::getSeaLevel, &HeightmapData::setSeaLevel);
            builder.AddProperty("fixed_height_limits", &HeightmapData::getFixedHeightLimits,
                                &HeightmapData::setFixedHeightLimits);
        },
        &baseType());
}

// A rejected value leaves the member as it was: a width of 0 is dropped, a width of 1 is stored,
// since both ends belong to the range.
void HeightmapData::setInRange(float& member, float value, float low, float high, const char* property) {
    // Written this way round so that a NaN is out of every range.
    if (!(value >= low && value <= high))
        return;
    announceChange(*this, member, value, property);
}

void HeightmapData::setWidth(float value) { setInRange(width, value, 1, largest, "width"); }
void HeightmapData::setHeight(float value) { setInRange(height, value, 1, largest, "height"); }
void HeightmapData::setLowerLimit(float value) { setInRange(lowerLimit, value, -largest, largest, "lower_limit"); }
void HeightmapData::setUpperLimit(float value) { setInRange(upperLimit, value, -largest, largest, "upper_limit"); }
// A percentage; HeightmapExport turns it into a fraction.
void HeightmapData::setSeaLevel(float value) { setInRange(seaLevel, value, 0, 100, "sea_level"); }
void HeightmapData::setFixedHeightLimits(bool value) { announceChange(*this, fixedHeightLimits, value, "fixed_height_limits"); }

} // namespace Games::Components::Serialisation::Save
