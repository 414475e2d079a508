#pragma once

#include "Graphics/Lighting.h"
#include "Graphics/Models/DrawableModel.h"
#include "Graphics/Models/Manager.h"
#include "Graphics/Support/Canvas.h"

#include "Support/GLTest.h"
#include "Support/TempFolder.h"

#include "Platform/Kit/CameraOrtho.h"

#include <functional>
#include <memory>
#include <vector>

// Models from the game's asset folder, kept in a cache folder of the test's
// own, a lighting whose global offset is zero, and pictures of what a draw
// shows from above or from the front.
class InstancingTest : public GLTest {
protected:
    void SetUp() override;

    Graphics::Models::DrawableModel cube();
    Graphics::Models::DrawableModel walker();
    // The walker's mesh and textures, ambient occlusion included, drawn as a static model.
    Graphics::Models::DrawableModel stillWalker();

    // Looking down at the x-z plane around `centre`, `pixelsPerUnit` to a world unit.
    void fromAbove(Canvas& canvas, glm::vec2 centre, float pixelsPerUnit);
    // Looking along -z at the x-y plane.
    void fromFront(Canvas& canvas, glm::vec2 centre, float pixelsPerUnit);
    // Paints with the last camera chosen.
    void paint(Canvas& canvas, const std::function<void()>& draw);

    TempFolder folder;
    std::unique_ptr<Graphics::Models::Manager> models;
    Graphics::Lighting lighting;
    Kit::CameraOrtho view;
};

namespace Graphics {
class DrawCoordinator;
}
// The coordinator's image, row by row from the bottom.
std::vector<uint8_t> coordinatorImage(const Graphics::DrawCoordinator& coordinator);

// Groups of touching painted pixels (4-neighbourhood).
int blobs(const Canvas& canvas);
// Mean of the red, green and blue bytes over the painted pixels.
double brightness(const Canvas& canvas);
// Painted pixels that differ between two pictures of the same size.
int differences(const Canvas& a, const Canvas& b);
