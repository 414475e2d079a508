#pragma once

#include "Platform/Kit/Surface.h"

#include <glm/vec2.hpp>

#include <array>
#include <filesystem>
#include <optional>

namespace Games::Components::Serialisation::Image {

// Where no tile lies under a quadrant, the sky shows.
constexpr std::array<std::uint8_t, 4> missingTileColour{136, 231, 247, 255};

// A coarse tile from the four finer tiles under it (top-left, top-right,
// bottom-left, bottom-right): the size and channels of the first, or
// `missingSize` without alpha when there is none; each quadrant the first
// child halved by 2 x 2 averages, a missing child's quadrant the sky.
Kit::Surface8u halveChildren(const std::array<std::optional<Kit::Surface8u>, 4>& children, glm::ivec2 missingSize);

// A tile read back, or nothing when the file is missing or unreadable.
std::optional<Kit::Surface8u> loadTile(const std::filesystem::path& path);

} // namespace Games::Components::Serialisation::Image
