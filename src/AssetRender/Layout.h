#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <vector>

namespace AssetRender {

// The place of one mesh in its file's atlas of 16 × 16 sub-images: meshes 0 to
// 3 in the four 6 × 6 quadrants of the top-left 12 × 12, mesh 4 in a 4 × 9
// block to its right, mesh 5 in a 9 × 4 block below it.
struct Layout {
    glm::ivec2 origin{0};
    glm::ivec2 area{0};
    std::vector<glm::ivec2> offsets; // one per view, from the origin
};

// Throws Exception "not supported yet" for an index outside 0 to 5.
Layout layoutForMesh(unsigned index, const glm::ivec2& subImageSize);

// Where view j looks from and how its model is turned and placed.
struct ViewPlacement {
    glm::vec3 direction{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 position{0.0f};
};

ViewPlacement viewPlacement(int view, const glm::vec3& meshOffset);

} // namespace AssetRender
