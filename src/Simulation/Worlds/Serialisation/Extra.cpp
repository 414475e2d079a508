/*
 * Turns a save's optional extras and its version number into NBT compounds and back. The writer
 * adds a child only for an optional that is set, and the reader sets an optional only for a child
 * it finds, so absent and empty stay distinct through a round trip. Children are matched by name,
 * in any order, and unknown names are skipped.
 */
#include "Simulation/Worlds/Serialisation/Extra.h"

#include "Util/Serialisation/NBT/Cast.h"

namespace Simulation::Worlds::Serialisation {

namespace NBT = Util::Serialisation::NBT;

std::unique_ptr<NBT::TagCompound> writeExtra(const Extra& extra) {
    std::vector<NBT::TagPtr> children;
    if (extra.cameraViewPoints) {
        std::vector<NBT::TagPtr> points;
        for (const auto& point : *extra.cameraViewPoints)
            points.push_back(NBT::fromViewPoint(point, "root"));
        // The element type is passed explicitly because an empty list has no element to show it.
        children.push_back(std::make_unique<NBT::TagList>(std::move(points), "cameraViewPoints", NBT::TagCompoundId));
    }
    if (extra.imageData)
        children.push_back(std::make_unique<NBT::TagByteArray>("imageData", std::vector<uint8_t>(*extra.imageData)));
    return std::make_unique<NBT::TagCompound>("extra", std::move(children));
}

Extra readExtra(const NBT::TagCompound& compound) {
    Extra extra;
    for (const auto& child : compound.children) {
        if (child->name == "cameraViewPoints") {
            // Points are gathered locally and assigned as a whole, so a second child of this name
            // replaces the earlier points instead of adding to them.
            std::vector<Controls::MotionCameraViewPoint> points;
            for (const auto& element : NBT::cast<NBT::TagList>(*child).children)
                points.push_back(NBT::toViewPoint(NBT::cast<NBT::TagCompound>(*element)));
            extra.cameraViewPoints = std::move(points);
        } else if (child->name == "imageData") {
            extra.imageData = NBT::cast<NBT::TagByteArray>(*child).value;
        }
    }
    return extra;
}

std::unique_ptr<NBT::TagCompound> writeMeta(std::int32_t version) {
    std::vector<NBT::TagPtr> children;
    children.push_back(std::make_unique<NBT::TagInt>("version", version));
    return std::make_unique<NBT::TagCompound>("meta", std::move(children));
}

std::int32_t readVersion(const NBT::TagCompound& meta) {
    std::int32_t version = 0;
    for (const auto& child : meta.children)
        if (child->name == "version")
            version = NBT::cast<NBT::TagInt>(*child).value;
    return version;
}

} // namespace Simulation::Worlds::Serialisation
