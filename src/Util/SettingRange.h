#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Util {

// A number read from a settings file and the range its row on the settings
// page allows. A hand-edited file may hold anything; a value outside the
// range is brought to its nearer end, and one that is not a number (NaN,
// infinity) to the setting's default, and the player is told which.
struct SettingRange {
    // Its name in the file.
    const char* key;
    // Its name in the player's notice.
    const char* words;
    double minimum;
    double maximum;
    // Whole numbers only (the window's size and place, its mode).
    bool whole = false;

    // What the value becomes: the nearer end when outside the range, nothing
    // (the default) when it is not a finite number, the value when inside.
    std::optional<double> kept(double value) const;
    // "interface size from 100 to 2", or nothing when the value is kept as it is.
    std::optional<std::string> change(double value) const;
};

// config.json's numeric settings.
const std::vector<SettingRange>& configRanges();

// The notice for the settings a start changed, in plain words; empty when
// nothing was changed.
std::string rangeNotice(const std::vector<std::string>& changes);

} // namespace Util
