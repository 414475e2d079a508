/*
 * Checks the state behind the vertex editing window without drawing it. edit gives the window a
 * mesh and its plant definition; stepping through the views then selects the vertices shown and
 * the atlas cell beneath them. setSize and setView determine how vertices map to screen pixels.
 * Handle selection, visibility and use without a mesh are tested on a bare window.
 */
#include "AssetRender/PlantDefinitions.h"
#include "AssetRender/VertexWindow.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using AssetRender::VertexWindow;

// A mesh whose every view is told apart by its first vertex.
AssetRender::MeshInput numberedMesh() {
    AssetRender::MeshInput mesh;
    mesh.name = "tree";
    mesh.scale = 1.0f;
    for (int v = 0; v < 36; ++v)
        mesh.views[v][0] = {float(v), 0.0f};
    return mesh;
}

TEST(AssetRenderVertexWindow, WindowLiesOverTheViewAtTheModesPanAndZoom) {
    struct Case {
        glm::ivec2 windowSize;
        glm::vec2 centre;
        float zoom, aspect;
        float cell;
        glm::ivec2 origin;
    };
    // The sub-image's corner is at atlas pixel (0, 0) before any edit.
    const std::vector<Case> cases{
        {{1000, 500}, {512, 512}, 1024, 2.0f, 125.0f, {187, -62}},
        {{800, 800}, {0, 0}, 256, 1.0f, 800.0f, {0, 0}},
        {{1024, 1024}, {128, 128}, 1024, 1.0f, 256.0f, {256, 256}},
    };
    for (const auto& c : cases) {
        VertexWindow window;
        window.setSize(c.windowSize);
        // In the first case an atlas pixel measures 500 / 1024 of a screen pixel, so the atlas
        // corner falls on (250, 0). The cell is 256 * 500 / 1024 = 125 wide, and its origin lies
        // half a cell up and left at (187.5, -62.5), cut to (187, -62).
        window.setView(c.centre, c.zoom, c.aspect);
        EXPECT_FLOAT_EQ(window.getCell(), c.cell) << "zoom " << c.zoom;
        EXPECT_EQ(window.getOrigin(), c.origin) << "zoom " << c.zoom;
        // The vertex (0, 0) falls on the corner, (1, 1) a sub-image further.
        glm::vec2 corner = window.toScreen({0, 0});
        EXPECT_FLOAT_EQ(corner.x, float(c.origin.x) + c.cell / 2);
        // The y of 1.5 lies outside the sub-image: the mapping must carry such a vertex both ways
        // without clamping it.
        EXPECT_EQ(window.toVertex(window.toScreen({0.25f, 1.5f})), glm::vec2(0.25f, 1.5f));
    }
}

TEST(AssetRenderVertexWindow, EditFollowsTheViewsCellInTheAtlas) {
    // The second mesh is edited because its origin at x = 384 is not zero, so leaving it out would
    // show.
    std::vector<AssetRender::MeshInput> file{numberedMesh(), numberedMesh()};
    auto plants = AssetRender::createPlantDefinitions(file, {64, 64}, 0);
    VertexWindow window;
    window.edit(&file[1], plants[1]);
    EXPECT_EQ(window.getViewTopLeft(), glm::ivec2(384, 0));
    window.nextView();
    EXPECT_EQ(window.getViewTopLeft(), glm::ivec2(448, 0));
    EXPECT_EQ(window.getVertices()[0].position, glm::vec2(1, 0));
}

TEST(AssetRenderVertexWindow, ViewStepsWrapForwardAndStopAtTheFirst) {
    struct Case {
        int from;
        void (VertexWindow::*step)();
        int to;
    };
    // The two ends differ: stepping back from view 0 stays there, while stepping on from 35
    // returns to 0.
    const std::vector<Case> cases{
        {0, &VertexWindow::previousView, 0},
        {5, &VertexWindow::previousView, 4},
        {35, &VertexWindow::nextView, 0},
        {3, &VertexWindow::nextView, 4},
    };
    for (const auto& c : cases) {
        auto mesh = numberedMesh();
        auto plants = AssetRender::createPlantDefinitions({mesh}, {64, 64}, 0);
        VertexWindow window;
        window.edit(&mesh, plants[0]);
        for (int i = 0; i < c.from; ++i)
            window.nextView();
        (window.*c.step)();
        EXPECT_EQ(window.getView(), c.to) << "from " << c.from;
        // The first vertex carries its view's number, so this shows that the vertices were
        // reloaded along with the view index.
        EXPECT_EQ(window.getVertices()[0].position.x, float(c.to)) << "from " << c.from;
    }
}

TEST(AssetRenderVertexWindow, CopyToNextOverwritesTheNextView) {
    auto mesh = numberedMesh();
    auto plants = AssetRender::createPlantDefinitions({mesh}, {64, 64}, 0);
    VertexWindow window;
    window.edit(&mesh, plants[0]);
    for (int i = 0; i < 3; ++i)
        window.nextView();
    // Copies view 3 over view 4 and also moves on to view 4.
    window.copyToNext();
    EXPECT_EQ(window.getView(), 4);
    // View 4 held (4, 0) before, so a 3 can only have come from the copy.
    EXPECT_EQ(mesh.views[4][0], glm::vec2(3, 0));
    EXPECT_EQ(mesh.views[3][0], glm::vec2(3, 0));
    EXPECT_EQ(window.getViewTopLeft(), glm::ivec2(4 * 64, 0));
}

TEST(AssetRenderVertexWindow, WithoutAMeshViewsStepButNothingIsStored) {
    VertexWindow window;
    window.nextView();
    window.copyToNext();
    // copyToNext advances the view even when there is nothing to copy, so the two calls end at 2.
    EXPECT_EQ(window.getView(), 2);
    EXPECT_EQ(window.getViewTopLeft(), glm::ivec2(0));
}

TEST(AssetRenderVertexWindow, AClickPicksAHandleAndASecondDropsIt) {
    VertexWindow window;
    // Collects the selected handles afresh on each call, so the checks also catch a second handle
    // left selected.
    auto selected = [&] {
        std::vector<int> picked;
        for (int i = 0; i < 6; ++i)
            if (window.getVertices()[i].selected)
                picked.push_back(i);
        return picked;
    };
    window.toggle(2);
    EXPECT_EQ(selected(), std::vector<int>{2});
    // Picking another handle releases the first, so at most one is selected.
    window.toggle(4);
    EXPECT_EQ(selected(), std::vector<int>{4});
    window.toggle(4);
    EXPECT_EQ(selected(), std::vector<int>{});
}

TEST(AssetRenderVertexWindow, HidingKeepsTheBaseVisible) {
    VertexWindow window;
    EXPECT_TRUE(window.isOpen());
    window.setVisible(false);
    EXPECT_FALSE(window.isOpen());
    // Hiding changes only what isOpen reports; isVisible stays true, so code that needs to know
    // whether the window is hidden must ask isOpen.
    EXPECT_TRUE(window.isVisible());
}

} // namespace
