#pragma once

#include "Util/Cameras/TerrainCameraSettings.h"
#include "Util/Time.h"

#include <vector>

namespace Controls {

// One stop of the motion camera's flight: the view to reach and the real time
// the move there takes; the camera calls it `MotionCamera::ViewPoint`.
// Header-only with its stored form, which world saves keep.
struct MotionCameraViewPoint {
    TerrainCameraSettings settings;
    Util::Time duration = Util::Time::fromSeconds(0.0);
};

} // namespace Controls

namespace Util::Serialisation::NBT {

inline std::unique_ptr<TagCompound> fromViewPoint(const Controls::MotionCameraViewPoint& point,
                                                  const std::string& name) {
    std::vector<TagPtr> children;
    children.push_back(fromCameraSettings(point.settings, "camera"));
    children.push_back(std::make_unique<TagFloat>("durationSeconds", float(point.duration.seconds())));
    return std::make_unique<TagCompound>(name, std::move(children));
}

inline Controls::MotionCameraViewPoint toViewPoint(const TagCompound& compound) {
    Controls::MotionCameraViewPoint point;
    for (const auto& child : compound.children) {
        if (child->name == "camera")
            point.settings = toCameraSettings(cast<TagCompound>(*child));
        else if (child->name == "durationSeconds")
            point.duration = Util::Time::fromSeconds(cast<TagFloat>(*child).value);
    }
    return point;
}

} // namespace Util::Serialisation::NBT
