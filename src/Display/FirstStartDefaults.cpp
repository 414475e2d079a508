#include "Display/FirstStartDefaults.h"

#include "Util/Config.h"
#include "Util/Exception.h"

#include <filesystem>
#include <system_error>

namespace Display {

bool shadesOnProcessor(std::string_view renderer) {
    for (const std::string_view software : {"llvmpipe", "softpipe", "swrast", "SWR", "lavapipe"})
        if (renderer.find(software) != std::string_view::npos)
            return true;
    return false;
}

GraphicsDefaults graphicsDefaultsFor(std::string_view renderer) {
    if (!shadesOnProcessor(renderer))
        return {};
    // Every pixel of every plant card and model is shaded on the processor,
    // and the trees alone cost more than the land under them: four samples a
    // pixel and far plants would take the frame the player needs to steer by.
    GraphicsDefaults defaults;
    defaults.antialiasing = false;
    defaults.renderDistance = 0.25f;
    // A forest is what a grown island is seen by: its trees' billboards are
    // thinned far out to about as many cards for each doubling of the
    // distance, and keep to the window's far edge from play height and some
    // way past it, where grass, shrubs and models stay near.
    defaults.treeBillboardReach = playViewReach;
    return defaults;
}

Util::PerformanceSettings performanceSettingsFor(const GraphicsDefaults& defaults, Util::PerformanceSettings settings) {
    settings.advancedConfig = false;
    settings.singleConfig = defaults.renderDistance;
    settings.recompute();
    Util::Transition& trees = settings.biomeTreeBillboardBoundary;
    if (trees.start >= defaults.treeBillboardReach)
        return settings;
    // Every other distance stays where the render distance put it.
    settings.advancedConfig = true;
    trees.centre = defaults.treeBillboardReach - trees.length / 2.0f;
    settings.recompute();
    return settings;
}

void chooseFirstStartDefaults(Util::Config& config, std::string_view renderer) {
    const GraphicsDefaults defaults = graphicsDefaultsFor(renderer);
    config.setBool("antialiasing", config.getBool("antialiasing", defaults.antialiasing));

    std::error_code error;
    const auto record = Util::Config::performanceSettingsPath();
    // A file that exists, readable or not, is the player's: a damaged one
    // already left the record at its defaults without being replaced.
    if (std::filesystem::symlink_status(record, error).type() != std::filesystem::file_type::not_found)
        return;
    try {
        config.setPerformanceSettings(performanceSettingsFor(defaults, config.performanceSettings), true);
    } catch (const ::Exception&) {
        // A user folder that cannot be written to keeps the choice for this
        // run only; the next start chooses again.
    }
}

} // namespace Display
