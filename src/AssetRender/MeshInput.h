#pragma once

#include "Util/Serialisation/NBT/Tags.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <filesystem>
#include <memory>
#include <string>

namespace AssetRender {

constexpr int viewCount = 36;
constexpr int vertexCount = 6;

// The six billboard vertices of one view, in units of one sub-image from its
// top-left corner, y downwards.
using ViewVertices = std::array<glm::vec2, vertexCount>;
using Views = std::array<ViewVertices, viewCount>;

// Two quads stacked over the whole sub-image: what a view is cut to until
// someone edits it.
const Views& defaultViewVertices();

// One plant model to render from every direction, with what the plant
// definitions copy from it.
struct MeshInput {
    std::string name;
    float scale = 0.0f;
    glm::vec3 offset{0.0f};
    float objectScale = 1.0f;
    glm::vec4 trunkColour{0.5f, 1.0f, 0.0f, 1.0f};
    float maxWaterDepth = 0.0f;
    Views views = defaultViewVertices();

    // What the setup window's "Add Mesh" starts from.
    static MeshInput added();
};

// One mesh compound; the path only names the file in messages.
MeshInput readMeshInput(const std::filesystem::path& path, const Util::Serialisation::NBT::Tag& tag);
std::unique_ptr<Util::Serialisation::NBT::TagCompound> writeMeshInput(const MeshInput& mesh);

} // namespace AssetRender
