/*
 * Works out where a mesh and its views lie in the atlas and how the model is turned for each view.
 * It is plain arithmetic without shared state: blocks are chosen in cells, then scaled to pixels
 * by the sub-image size.
 */
#include "AssetRender/Layout.h"

#include "AssetRender/MeshInput.h"
#include "Util/Assert.h"
#include "Util/Geometry.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace AssetRender {

namespace {

struct Block {
    glm::ivec2 originCells;
    glm::ivec2 areaCells;
};

Block blockFor(unsigned index) {
    // Index 3 gives column 1 and row 1, so its block starts at cell (6, 6).
    if (index < 4)
        return {{int(index & 1) * 6, int(index / 2) * 6}, {6, 6}};
    if (index == 4)
        return {{12, 0}, {4, 9}};
    return {{0, 12}, {9, 4}};
}

} // namespace

Layout layoutForMesh(unsigned index, const glm::ivec2& subImageSize) {
    Util::require(index < 6, "not supported yet", "AssetRender/Factory", 110);
    Block block = blockFor(index);
    Layout layout;
    layout.origin = block.originCells * subImageSize;
    layout.area = block.areaCells * subImageSize;
    // Views fill the block row by row: with 9 columns, view 20 lands in cell (2, 2).
    int columns = block.areaCells.x;
    for (int j = 0; j < viewCount; ++j)
        layout.offsets.push_back(glm::ivec2(j % columns, j / columns) * subImageSize);
    return layout;
}

ViewPlacement viewPlacement(int view, const glm::vec3& meshOffset) {
    // Spreads the views over a 6 × 6 grid from 0.2 to 0.8: view 8 has column 2 and row 1, giving
    // (0.44, 0.32).
    glm::vec2 uv(0.2f + 0.12f * float(view % 6), 0.2f + 0.12f * float(view / 6));
    ViewPlacement placement;
    placement.direction = Util::Geometry::decodeOctahedral(uv);
    const glm::vec3& d = placement.direction;
    // Turning by minus the heading brings the direction into the plane x = 0.
    float yaw = -std::atan2(d.x, d.z);
    float pitch = std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z));
    glm::quat yawRotation = glm::angleAxis(yaw, glm::vec3(0, 1, 0));
    // The pitch turns about the camera's horizontal axis, i.e. the x axis as
    // it stands after the yaw has been undone.
    glm::vec3 pitchAxis = glm::inverse(yawRotation) * glm::vec3(1, 0, 0);
    placement.rotation = yawRotation * glm::angleAxis(pitch, pitchAxis);
    placement.position = glm::angleAxis(-pitch, glm::vec3(1, 0, 0)) * glm::vec3(0, meshOffset.y, 0);
    return placement;
}

} // namespace AssetRender
