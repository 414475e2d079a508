/*
 * Pairs a camera view with a duration and carries both to and from a named NBT compound. The child
 * names are the contract between writer and reader, so a name changed in one function must change
 * in the other.
 */
#pragma once

#include "Controls/TerrainCameraSettings.h"
#include "Util/Time.h"

namespace Controls::MotionCamera {

// One stop of the motion camera's flight: where to look and how long to take.
struct ViewPoint {
    TerrainCameraSettings camera;
    Util::Time duration;
};

inline std::unique_ptr<Util::Serialisation::NBT::TagCompound> writeViewPoint(const ViewPoint& point,
                                                                             const std::string& name) {
    namespace NBT = Util::Serialisation::NBT;
    std::vector<NBT::TagPtr> children;
    children.push_back(NBT::fromCameraSettings(point.camera, "camera"));
    children.push_back(std::make_unique<NBT::TagFloat>("durationSeconds", float(point.duration.seconds())));
    return std::make_unique<NBT::TagCompound>(name, std::move(children));
}

inline ViewPoint readViewPoint(const Util::Serialisation::NBT::TagCompound& compound) {
    namespace NBT = Util::Serialisation::NBT;
    // A child that is absent leaves its member as initialised here, an unknown name is skipped,
    // and of two children with the same name the later wins.
    ViewPoint point;
    for (const auto& child : compound.children) {
        if (child->name == "camera")
            point.camera = NBT::toCameraSettings(NBT::cast<NBT::TagCompound>(*child));
        else if (child->name == "durationSeconds")
            point.duration = Util::Time::fromSeconds(NBT::cast<NBT::TagFloat>(*child).value);
    }
    return point;
}

} // namespace Controls::MotionCamera
