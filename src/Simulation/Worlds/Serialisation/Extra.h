#pragma once

#include "Util/Cameras/MotionCameraViewPoint.h"
#include "Util/Serialisation/NBT/Tags.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Simulation::Worlds::Serialisation {

// What a save keeps beside the world: its thumbnail and the motion camera's
// flight. Absent and empty are different states of both.
struct Extra {
    std::optional<std::vector<Controls::MotionCameraViewPoint>> cameraViewPoints;
    // The complete bytes of a JPEG file.
    std::optional<std::vector<uint8_t>> imageData;
};

std::unique_ptr<Util::Serialisation::NBT::TagCompound> writeExtra(const Extra& extra);
Extra readExtra(const Util::Serialisation::NBT::TagCompound& compound);

std::unique_ptr<Util::Serialisation::NBT::TagCompound> writeMeta(std::int32_t version);
// The last `version` of the compound, 0 when it has none.
std::int32_t readVersion(const Util::Serialisation::NBT::TagCompound& meta);

} // namespace Simulation::Worlds::Serialisation
