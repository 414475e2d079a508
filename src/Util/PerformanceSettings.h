#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Util {

// The level-of-detail distances shared by the terrain display, the plant
// stores and the settings screens.
struct PerformanceSettings {
    // Where one level of detail fades into the next. start, centre and end
    // follow from the rest (recompute); middle, minimum and maximum are the
    // centres the single slider gives at 0.5, 0 and 1.
    struct Transition {
        float start = 0.0f;
        float centre = 0.0f;
        float end = 0.0f;
        float length;
        float middle;
        float minimum;
        float maximum;
    };

    Transition biomeTreeModelBillboardBoundary{0, 0, 0, 16, 40, 16, 96};
    Transition biomeTreeBillboardBoundary{0, 0, 0, 96, 384, 64, 1024};
    Transition biomeShrubBillboardBoundary{0, 0, 0, 48, 196, 32, 1024};
    Transition biomeShrubModelBillboardBoundary{0, 0, 0, 12, 32, 8, 128};
    Transition grassBoundary{0, 0, 0, 16, 40, 16, 128};
    float globalTreeDensity = 1.0f;
    int32_t billboardNumberOfViews = 1;
    // Each centre set on its own (true) or all following singleConfig.
    bool advancedConfig = false;
    // The single slider, 0 to 1.
    float singleConfig = 0.5f;

    // The ranges of the settings page's rows for the numbers the file holds.
    static constexpr float leastTreeDensity = 0.5f;
    static constexpr float mostTreeDensity = 1.0f;
    static constexpr int mostBillboardViews = 3;

    void recompute();
    // Brings every number read from a file into the range its row allows
    // (SettingRange: a value that is not a number takes its default) and says
    // what it changed, in the words of the player's notice. The trees' reach
    // of an earlier first start's record is left for the first start to
    // replace.
    std::vector<std::string> keepInRange();
    // Earlier first starts on a software renderer stored the trees' cards on
    // their own, past the Tree distance row's end, where the View distance
    // row could not move them.
    bool isEarlierFirstStartRecord() const;
    // The transition where the single slider alone would put it, whatever
    // the advanced choices say.
    Transition atSingleConfig(const Transition& transition) const;

    // A record from an NBT file, starting from the defaults. FileNotLoadable or
    // ParseError when the file is missing or malformed.
    static PerformanceSettings read(const std::filesystem::path& path);
    // Replaces the file through a temporary; FileNotLoadable when it cannot.
    void write(const std::filesystem::path& path) const;
};

using Transition = PerformanceSettings::Transition;

} // namespace Util
