#pragma once

#include "Util/PerformanceSettings.h"

#include <string_view>

namespace Util {
class Config;
}

namespace Display {

// The graphics settings whose cost depends most on how fast the renderer
// shades: what a first start stores for them.
struct GraphicsDefaults {
    // Four samples a pixel for the scene, or one.
    bool antialiasing = true;
    // The single render-distance value, 0 to 1: where every plant layer fades
    // out, and the land's finer levels of detail with the trees. The plant
    // density stays the player's: halved, it was measured to leave the
    // frame's time as it was.
    float renderDistance = 0.5f;
    // How far the trees' billboards reach at the least, in world units, or 0
    // to leave them to the render distance: the forests stay in sight to
    // the window's far edge from play height, while everything else keeps
    // the lighter distance.
    float treeBillboardReach = 0.0f;
};

// Twice the distance from an eye 200 units over level land, looking down at
// 45 degrees under a 60 degree view, to the ground at the window's top edge
// (about 770 units): room for hills and for the camera drawn back a little.
// Trees drawn further, to a whole island drawn back into the window, would
// ask for the finest chunks of every layer over the whole map, and for every
// tree store's chunk of it at once.
constexpr float playViewReach = 1536.0f;

// The distances the defaults stand for: the record at the render distance,
// with the trees' billboards set on their own (the record's advanced form)
// where the defaults reach further with them.
Util::PerformanceSettings performanceSettingsFor(const GraphicsDefaults& defaults,
                                                 Util::PerformanceSettings settings = {});

// True for a renderer that runs its shaders on the processor (Mesa's
// software rasterisers and their kind), named as GL_RENDERER names it. The
// one rule every renderer-dependent default follows.
bool shadesOnProcessor(std::string_view renderer);

// The defaults for a renderer of this name.
GraphicsDefaults graphicsDefaultsFor(std::string_view renderer);

// At a first start, stores the defaults for the renderer into what the
// settings do not hold yet: "antialiasing" when config.json lacks it, the
// render distance when performance_settings.nbt does not
// exist (it is written only by a player's change on the settings page, or
// here). A stored choice is never overwritten.
void chooseFirstStartDefaults(Util::Config& config, std::string_view renderer);

} // namespace Display
