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
    // A point on the View distance row, so the row moves every distance from
    // it: the trees' cards reach 368 units, past the ground at the middle of
    // the window from play height (283 units off), and the land's canopy
    // shows the forests beyond; grass, shrubs and models stay nearer than
    // the row's middle puts them.
    defaults.renderDistance = 0.4f;
    return defaults;
}

Util::PerformanceSettings performanceSettingsFor(const GraphicsDefaults& defaults, Util::PerformanceSettings settings) {
    settings.advancedConfig = false;
    settings.singleConfig = defaults.renderDistance;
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
    if (std::filesystem::symlink_status(record, error).type() != std::filesystem::file_type::not_found &&
        !config.performanceSettings.isEarlierFirstStartRecord())
        return;
    try {
        config.setPerformanceSettings(performanceSettingsFor(defaults, config.performanceSettings), true);
    } catch (const ::Exception&) {
        // A user folder that cannot be written to keeps the choice for this
        // run only; the next start chooses again.
    }
}

} // namespace Display
