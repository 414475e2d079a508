#include "Util/SettingRange.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace Util {

namespace {

std::string shown(double value) {
    if (std::isnan(value))
        return "not a number";
    if (std::isinf(value))
        return value > 0 ? "infinity" : "minus infinity";
    return fmt::format("{:g}", value);
}

} // namespace

std::optional<double> SettingRange::kept(double value) const {
    if (!std::isfinite(value))
        return std::nullopt;
    const double inRange = std::clamp(value, minimum, maximum);
    return whole ? std::round(inRange) : inRange;
}

std::optional<std::string> SettingRange::change(double value) const {
    const std::optional<double> result = kept(value);
    // The files hold floats: an end read back as a float is the end.
    if (result && float(*result) == float(value))
        return std::nullopt;
    return fmt::format("{} from {} to {}", words, shown(value), result ? shown(*result) : "its default");
}

// The ranges of the settings page's rows: its interface sizes (50 % to
// 200 %), its frame-drop choices (0.01 % to 10 %) and its three window modes.
// The window's size has no row: the smallest window the game opens is
// 640 x 480, and no display is wider than a texture side.
const std::vector<SettingRange>& configRanges() {
    static const std::vector<SettingRange> ranges = {
        {"uiScale", "interface size", 0.5, 2.0},
        {"frameDropTargetChance", "frame drop target", 0.0001, 0.1},
        {"fullscreen", "window mode", 0, 2, true},
        {"screen_width", "window width", 640, 16384, true},
        {"screen_height", "window height", 480, 16384, true},
        {"screen_x", "window position", -16384, 16384, true},
        {"screen_y", "window position", -16384, 16384, true},
    };
    return ranges;
}

std::string rangeNotice(const std::vector<std::string>& changes) {
    if (changes.empty())
        return {};
    std::string list;
    for (const auto& change : changes)
        list += (list.empty() ? "" : "; ") + change;
    return fmt::format("Some of your settings were outside what the settings page offers and were changed: {}.",
                       list);
}

} // namespace Util
