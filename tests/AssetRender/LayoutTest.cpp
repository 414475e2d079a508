/*
 * Checks the arithmetic that places meshes and views in the atlas, and the plant definitions built
 * on it. layoutForMesh gives a mesh its origin, its area and 36 view offsets relative to that
 * origin; createPlantDefinitions adds the two into absolute atlas positions. viewPlacement
 * supplies each view's direction and the turned model offset. Nothing here is drawn, so the tests
 * need no fixture.
 */
#include "AssetRender/Layout.h"
#include "AssetRender/MeshInput.h"
#include "AssetRender/PlantDefinitions.h"
#include "AssetRender/RenderMode.h"
#include "Util/Exception.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <vector>

namespace {

using AssetRender::layoutForMesh;

TEST(AssetRenderLayout, MeshesTakeTheirFixedPlacesInTheAtlas) {
    struct Case {
        unsigned mesh;
        glm::ivec2 origin, area, view7, view35;
    };
    // Width and height differ so that mixing up the axes shows in the results.
    const glm::ivec2 sub(64, 32);
    // Meshes 0 to 3 lay their views out 6 by 6, mesh 4 uses 4 columns and 9 rows, and mesh 5 uses
    // 9 columns and 4 rows. View 7 of mesh 4 is therefore column 3, row 1, which gives (3 * 64, 1
    // * 32) = (192, 32).
    const std::vector<Case> cases{
        {0, {0, 0}, {384, 192}, {64, 32}, {320, 160}},
        {1, {384, 0}, {384, 192}, {64, 32}, {320, 160}},
        {2, {0, 192}, {384, 192}, {64, 32}, {320, 160}},
        {3, {384, 192}, {384, 192}, {64, 32}, {320, 160}},
        {4, {768, 0}, {256, 288}, {192, 32}, {192, 256}},
        {5, {0, 384}, {576, 128}, {448, 0}, {512, 96}},
    };
    for (const auto& c : cases) {
        auto layout = layoutForMesh(c.mesh, sub);
        EXPECT_EQ(layout.origin, c.origin) << "mesh " << c.mesh;
        EXPECT_EQ(layout.area, c.area) << "mesh " << c.mesh;
        ASSERT_EQ(layout.offsets.size(), 36u);
        EXPECT_EQ(layout.offsets[0], glm::ivec2(0)) << "mesh " << c.mesh;
        EXPECT_EQ(layout.offsets[7], c.view7) << "mesh " << c.mesh;
        EXPECT_EQ(layout.offsets[35], c.view35) << "mesh " << c.mesh;
    }
}

// Every view of the six meshes has its own cell of the 16 × 16 atlas and
// stays within its mesh's area.
TEST(AssetRenderLayout, ViewsNeitherOverlapNorLeaveTheirArea) {
    const glm::ivec2 sub(64, 64);
    // One entry for each atlas cell, row by row; -1 marks a free cell. Six meshes of 36 views take
    // 216 of the 256.
    std::vector<int> owner(16 * 16, -1);
    for (unsigned mesh = 0; mesh < 6; ++mesh) {
        auto layout = layoutForMesh(mesh, sub);
        for (int j = 0; j < 36; ++j) {
            glm::ivec2 offset = layout.offsets[j];
            EXPECT_LE(offset.x + sub.x, layout.area.x);
            EXPECT_LE(offset.y + sub.y, layout.area.y);
            glm::ivec2 cellPos = (layout.origin + offset) / sub;
            // These two must stop the test, because the position is used as an index right after.
            ASSERT_LT(cellPos.x, 16);
            ASSERT_LT(cellPos.y, 16);
            int& cell = owner[cellPos.y * 16 + cellPos.x];
            EXPECT_EQ(cell, -1) << "mesh " << mesh << " view " << j << " lands on mesh " << cell;
            // Writes through the reference into owner, so a later view landing on the same cell
            // finds this mesh's number.
            cell = int(mesh);
        }
    }
}

// Valid indices run from 0 to 5, so 6 is the first one refused.
TEST(AssetRenderLayout, SeventhMeshOfAFileIsRefused) {
    EXPECT_THROW(layoutForMesh(6, {64, 64}), Exception);
    EXPECT_THROW(layoutForMesh(100, {64, 64}), Exception);
}

TEST(AssetRenderLayout, ViewsLookDownFromTheUpperHemisphere) {
    struct Case {
        int view;
        glm::vec3 direction;
    };
    // Before normalising, the absolute components of each direction add up to 1, for example 0.88
    // + 0.12 for view 14.
    const std::vector<Case> cases{
        {0, glm::normalize(glm::vec3(0, 0.4f, -0.6f))},
        {14, glm::normalize(glm::vec3(0, 0.88f, -0.12f))},
        {35, glm::normalize(glm::vec3(0, 0.4f, 0.6f))},
    };
    for (const auto& c : cases) {
        auto placement = AssetRender::viewPlacement(c.view, glm::vec3(0));
        EXPECT_NEAR(glm::distance(placement.direction, c.direction), 0.0f, 1e-5f) << "view " << c.view;
    }
    for (int j = 0; j < 36; ++j)
        EXPECT_GT(AssetRender::viewPlacement(j, glm::vec3(0)).direction.y, 0.0f) << "view " << j;
}

TEST(AssetRenderLayout, ModelOffsetTurnsWithThePitch) {
    // View 14 looks almost straight down: the offset is turned nearly into the
    // view axis, so its height on screen nearly vanishes.
    auto steep = AssetRender::viewPlacement(14, glm::vec3(0, 2, 0));
    // View 0 serves for comparison: its direction rises about 34 degrees above the horizon, that
    // of view 14 about 82.
    auto flat = AssetRender::viewPlacement(0, glm::vec3(0, 2, 0));
    // Turning keeps the length, so the offset of 2 must still measure 2.
    EXPECT_NEAR(glm::length(steep.position), 2.0f, 1e-5f);
    // Turning by the full pitch would leave a height of about 0.27 for view 14 against 1.66 for
    // view 0; the test asks only for the smaller one.
    EXPECT_LT(std::abs(steep.position.y), std::abs(flat.position.y));
    EXPECT_NEAR(steep.position.x, 0.0f, 1e-6f);
}

// The names are indexed by the enum's value, so a mode added or moved in one place needs the same
// change in the other.
TEST(AssetRenderLayout, RenderModesAreListedByValue) {
    EXPECT_EQ(AssetRender::renderModeNames[AssetRender::COLOUR_PACKED], "COLOUR_PACKED");
    EXPECT_EQ(AssetRender::renderModeNames[AssetRender::AMBIENT_OCCLUSION], "AMBIENT_OCCLUSION");
    EXPECT_EQ(AssetRender::renderModeNames.size(), 9u);
}

TEST(AssetRenderPlantDefinitions, PlantNamesDropTheLastExtension) {
    // Only the part from the last dot on is dropped, so "oak.v2" keeps its own dot. A name that is
    // nothing but an extension becomes empty, unlike with std::filesystem's stem.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"tree.gltf", "tree"}, {"tree", "tree"}, {"oak.v2.gltf", "oak.v2"}, {".gltf", ""}};
    for (const auto& [mesh, plant] : cases)
        EXPECT_EQ(AssetRender::plantName(mesh), plant) << mesh;
}

TEST(AssetRenderPlantDefinitions, ViewsPointAtTheirAtlasCellsOfTheFileLayer) {
    // Five meshes, so that the last one has the four-column layout, where a wrong row length would
    // show.
    std::vector<AssetRender::MeshInput> file(5);
    for (size_t i = 0; i < file.size(); ++i) {
        file[i].name = "bush" + std::to_string(i) + ".gltf";
        file[i].scale = 1.0f;
        file[i].objectScale = 3.0f;
        file[i].trunkColour = {0.1f, 0.2f, 0.3f, 0.9f};
        file[i].maxWaterDepth = 0.75f;
    }
    file[4].views[20][3] = {0.3f, 0.6f};
    auto plants = AssetRender::createPlantDefinitions(file, {64, 64}, 2);
    ASSERT_EQ(plants.size(), 5u);
    const auto& plant = plants[4];
    EXPECT_EQ(plant.name, "bush4");
    EXPECT_EQ(plant.model, "bush4");
    // Height and width both come from objectScale, which is 3; the mesh's scale of 1 plays no part
    // in them.
    EXPECT_EQ(plant.height, 3.0f);
    EXPECT_EQ(plant.width, 3.0f);
    // The colour loses its alpha of 0.9 here.
    EXPECT_EQ(plant.trunkColour, glm::vec3(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(plant.renderBillboards, 1.0f);
    EXPECT_EQ(plant.floatsOnWater, 0.0f);
    EXPECT_EQ(plant.maxWaterDepth, 0.75f);
    // Mesh 4 sits at (768, 0), four views a row.
    EXPECT_EQ(plant.bitmapPositions[20].topLeft, glm::vec2(768 + 0 * 64, 5 * 64));
    // View 23 is 5 * 4 + 3, thus row 5, column 3.
    EXPECT_EQ(plant.bitmapPositions[23].topLeft, glm::vec2(768 + 3 * 64, 5 * 64));
    EXPECT_EQ(plant.bitmapPositions[20].size, glm::vec2(64, 64));
    EXPECT_EQ(plant.bitmapPositions[20].layer, 2);
    EXPECT_EQ(plant.bitmapPositions[20].vertexPositions[3], glm::vec2(0.3f, 0.6f));
    EXPECT_EQ(plants[1].bitmapPositions[0].topLeft, glm::vec2(384, 0));
}

} // namespace
