#pragma once

#include "Util/Serialisation/NBT/Tags.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace Simulation::Biomes {

// One rendered view of a plant in the atlas images.
struct BitmapPosition {
    static constexpr int vertexCount = 6;

    glm::vec2 topLeft{0.0f}; // whole pixels
    glm::vec2 size{0.0f};    // whole pixels
    std::int32_t layer = 0;  // which atlas image
    std::array<glm::vec2, vertexCount> vertexPositions{};

    static BitmapPosition fromTag(const Util::Serialisation::NBT::Tag& tag);
    std::unique_ptr<Util::Serialisation::NBT::TagCompound> toTag(const std::string& name) const;
};

// One plant: its model, size, colour and the places of its 36 views.
struct PlantDefinition {
    static constexpr int viewCount = 36;

    std::string name;
    std::string model;
    float height = 0.0f;
    float width = 0.0f;
    glm::vec3 trunkColour{0.0f};
    float renderBillboards = 1.0f;
    float floatsOnWater = 0.0f;
    // The position in the manager's plant list; never stored.
    std::int32_t index = 0;
    float maxWaterDepth = 0.0f;
    std::array<BitmapPosition, viewCount> bitmapPositions{};

    static PlantDefinition fromTag(const Util::Serialisation::NBT::Tag& tag);
    std::unique_ptr<Util::Serialisation::NBT::TagCompound> toTag(const std::string& name) const;
};

} // namespace Simulation::Biomes
