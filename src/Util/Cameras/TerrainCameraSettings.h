#pragma once

#include "Util/Serialisation/NBT/Cast.h"
#include "Util/Serialisation/NBT/Lists.h"

#include <glm/vec3.hpp>

#include <cmath>
#include <memory>
#include <string>

namespace Controls {

// Where the terrain camera stands and how it looks; the camera calls it
// `TerrainCamera::Settings`. Header-only with its stored form: saves and
// scenarios (below the controls) read and write it without the camera.
struct TerrainCameraSettings {
    glm::vec3 eyePosition{0.0f};
    float pitch = 0.0f;
    float yaw = 0.0f;
    float nearClip = 0.025f;
    float farClip = 65536.0f;

    TerrainCameraSettings() = default;
    TerrainCameraSettings(glm::vec3 eyePosition, float pitch, float yaw, float nearClip, float farClip)
        : eyePosition(eyePosition), pitch(pitch), yaw(yaw), nearClip(nearClip), farClip(farClip) {}

    bool operator==(const TerrainCameraSettings&) const = default;

    // The unit vector from the point looked at toward the eye.
    static glm::vec3 backVector(float yaw, float pitch) {
        return {std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch)};
    }

    // Compass direction 0 to 7 in eighths of a turn, computed in double so
    // that direction 4 is the float nearest to pi.
    static float compassYaw(int direction) { return float(double(direction) * (M_PI / 4.0)); }

    // Looks at the centre from the compass direction, from almost straight
    // above when topDown, else at 45 degrees.
    static TerrainCameraSettings facing(int direction, bool topDown, const glm::vec3& centre, float distance) {
        const float yaw = compassYaw(direction);
        const float pitch = topDown ? 1.5690510f : float(M_PI / 4.0);
        return {centre + distance * backVector(yaw, pitch), pitch, yaw, 0.025f, 65536.0f};
    }
};

} // namespace Controls

namespace Util::Serialisation::NBT {

inline std::unique_ptr<TagCompound> fromCameraSettings(const Controls::TerrainCameraSettings& settings,
                                                       const std::string& name) {
    std::vector<TagPtr> children;
    children.push_back(std::make_unique<TagFloat>("pitch", settings.pitch));
    children.push_back(std::make_unique<TagFloat>("yaw", settings.yaw));
    children.push_back(std::make_unique<TagFloat>("nearClip", settings.nearClip));
    children.push_back(std::make_unique<TagFloat>("farClip", settings.farClip));
    children.push_back(fromVec3(settings.eyePosition, "eyePosition"));
    return std::make_unique<TagCompound>(name, std::move(children));
}

// Anything the compound lacks keeps the record's default, so a hand-made or
// older file never yields an undefined view.
inline Controls::TerrainCameraSettings toCameraSettings(const TagCompound& compound) {
    Controls::TerrainCameraSettings settings;
    for (const auto& child : compound.children) {
        if (child->name == "pitch")
            settings.pitch = cast<TagFloat>(*child).value;
        else if (child->name == "yaw")
            settings.yaw = cast<TagFloat>(*child).value;
        else if (child->name == "nearClip")
            settings.nearClip = cast<TagFloat>(*child).value;
        else if (child->name == "farClip")
            settings.farClip = cast<TagFloat>(*child).value;
        else if (child->name == "eyePosition")
            settings.eyePosition = toVec3(cast<TagList>(*child));
    }
    return settings;
}

} // namespace Util::Serialisation::NBT
