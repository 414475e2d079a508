#pragma once

#include "Util/Input/Combination.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace Util::Input {

// The player's actions that keys can be bound to; the numbers are stored in
// input_mappings.nbt and must not change. 33 is retired.
enum class Action : int {
    EscapeRelease = 0,
    FlyPitchUp1 = 1,
    FlyPitchDown1 = 2,
    FlyRollLeft1 = 3,
    FlyRollRight1 = 4,
    FlyPitchUp2 = 5,
    FlyPitchDown2 = 6,
    FlyRollLeft2 = 7,
    FlyRollRight2 = 8,
    CameraPitchUp = 9,
    CameraPitchDown = 10,
    CameraYawLeft = 11,
    CameraYawRight = 12,
    CameraPanUp1 = 13,
    CameraPanUp2 = 14,
    CameraPanDown1 = 15,
    CameraPanDown2 = 16,
    CameraPanLeft1 = 17,
    CameraPanLeft2 = 18,
    CameraPanRight1 = 19,
    CameraPanRight2 = 20,
    CameraRotateLeft = 21,
    CameraRotateRight = 22,
    CameraZoomIn = 23,
    CameraZoomOut = 24,
    CameraAutoZoomIn = 25,
    CameraAutoZoomOut = 26,
    CameraReset = 27,
    PauseToggle1 = 28,
    PauseToggle2 = 29,
    SetSpeed1 = 30,
    SetSpeed2 = 31,
    SetSpeed3 = 32,
    BrushDecrease = 34,
    BrushIncrease = 35,
    DecreaseErosionSpeed = 36,
    IncreaseErosionSpeed = 37,
};

using MappingTable = std::map<Action, Combination>;

// The built-in bindings, one per action.
const MappingTable& defaultMappings();

// The process-wide table: loaded from input_mappings.nbt on first use and
// completed from the defaults. A damaged file is told on the main menu.
MappingTable& mappings();

// Sets one binding and saves the whole table, unless a damaged file that
// could not be copied aside stays as it is (the player was told so).
void setMapping(Action action, const Combination& combination);
// Writes the table to input_mappings.nbt; FileNotLoadable when it cannot,
// or when a damaged file that could not be copied aside must stay.
void saveMappings();

// A bindings file that could not be read: what the player is told, and
// whether its copy beside it (".damaged") could be made.
struct DamagedMappings {
    std::string notice;
    bool copyKept = false;
};

// The file's reading and writing, apart from the process-wide table. A
// damaged file is copied beside itself as "<file>.damaged" before anything
// can write over it, and said in damage when given.
MappingTable loadMappings(const std::filesystem::path& file, std::optional<DamagedMappings>* damage = nullptr);
void saveMappings(const MappingTable& table, const std::filesystem::path& file);
std::filesystem::path mappingsFile();

} // namespace Util::Input
