/*
 * Holds a camera's position, angles and clip planes and converts them to and from an NBT compound.
 * The two functions agree through the child names alone, so the order of the children is free, but
 * a renamed child would no longer be found in data already stored.
 */
#pragma once

#include "Util/Serialisation/NBT/Cast.h"
#include "Util/Serialisation/NBT/Lists.h"

#include <glm/vec3.hpp>

#include <memory>
#include <string>

namespace Controls::TerrainCamera {

// Where the terrain camera stands and how it looks. Header-only with its
// stored form: saves and scenarios (below the controls) read and write it.
struct Settings {
    glm::vec3 eyePosition{0.0f};
    float pitch = 0.0f;
    float yaw = 0.0f;
    float nearClip = 0.025f;
    float farClip = 65536.0f;

    // Compares floats exactly, so views that differ only by rounding are unequal.
    bool operator==(const Settings&) const = default;
};

inline std::unique_ptr<Util::Serialisation::NBT::TagCompound> writeSettings(const Settings& settings,
                                                                            const std::string& name) {
    namespace NBT = Util::Serialisation::NBT;
    std::vector<NBT::TagPtr> children;
    children.push_back(std::make_unique<NBT::TagFloat>("pitch", settings.pitch));
    children.push_back(std::make_unique<NBT::TagFloat>("yaw", settings.yaw));
    children.push_back(std::make_unique<NBT::TagFloat>("nearClip", settings.nearClip));
    children.push_back(std::make_unique<NBT::TagFloat>("farClip", settings.farClip));
    children.push_back(NBT::fromVec3(settings.eyePosition, "eyePosition"));
    return std::make_unique<NBT::TagCompound>(name, std::move(children));
}

// Fills the settings given from what the compound holds; the eye starts at 0.
inline void readSettings(const Util::Serialisation::NBT::TagCompound& compound, Settings& settings) {
    namespace NBT = Util::Serialisation::NBT;
    // Unlike the eye, the other members keep the caller's values when their child is absent: a
    // compound holding only a yaw leaves pitch and clip planes as they were.
    settings.eyePosition = glm::vec3(0.0f);
    for (const auto& child : compound.children) {
        // Unknown names are skipped, and a repeated name overwrites the earlier value.
        if (child->name == "pitch")
            settings.pitch = NBT::cast<NBT::TagFloat>(*child).value;
        else if (child->name == "yaw")
            settings.yaw = NBT::cast<NBT::TagFloat>(*child).value;
        else if (child->name == "nearClip")
            settings.nearClip = NBT::cast<NBT::TagFloat>(*child).value;
        else if (child->name == "farClip")
            settings.farClip = NBT::cast<NBT::TagFloat>(*child).value;
        else if (child->name == "eyePosition")
            settings.eyePosition = NBT::toVec3(NBT::cast<NBT::TagList>(*child));
    }
}

} // namespace Controls::TerrainCamera
