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
    // out, the trees' billboards included, and the land's finer levels of
    // detail with the trees. The plant density stays the player's: halved,
    // it was measured to leave the frame's time as it was.
    float renderDistance = 0.5f;
};

// The distances the defaults stand for: the record at the render distance,
// every distance following it (the View distance row's own form), the
// player's plant density and billboard views kept.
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
// here). A stored choice is never overwritten. A record with the trees'
// reach past the Tree distance row's maximum, set on its own, was never a
// player's: earlier first starts wrote it, and left the View distance row
// without effect. It is replaced by the defaults, the density and billboard
// views kept.
void chooseFirstStartDefaults(Util::Config& config, std::string_view renderer);

} // namespace Display
