// The collision sandbox's handles: identifiers and their colours, dragging
// rules, limits, and finding a handle by the colour under the mouse.
#include "Graphics/Terrain/Collision/UI/Arrow.h"
#include "Graphics/Terrain/Collision/UI/Positioner.h"
#include "Graphics/Terrain/Collision/UI/Resizer.h"
#include "Graphics/Terrain/Collision/UI/Root.h"
#include "Graphics/Terrain/Collision/UI/SelectionArea.h"
#include "Graphics/Terrain/Collision/UI/SelectionResize.h"
#include "Support/FromAbove.h"
#include "Support/GLTest.h"

#include "Platform/Kit/gl/Context.h"
#include "Platform/Kit/gl/Fbo.h"
#include "Platform/Kit/gl/Scoped.h"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Graphics::Terrain::Collision::UI;

// Tests on this fixture set fields and call handle methods directly, without drawing.
// HandlePicking further down adds the drawn side, where a handle's colour is read back from
// pixels.
class Handles : public GLTest {};

TEST_F(Handles, IdentifiersAndColoursConvertBothWays) {
    struct Case {
        int32_t identifier;
        glm::u8vec3 colour;
    };
    // Red holds the high byte, green the middle one and blue the low one: 70000 = 1 * 65536 + 17 *
    // 256 + 112. The other rows sit at the edges of a byte, where a swapped or dropped channel
    // would show.
    const std::vector<Case> cases{{70000, {1, 17, 112}}, {1, {0, 0, 1}}, {256, {0, 1, 0}}, {65535, {0, 255, 255}}};
    Positioner element;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.identifier);
        element.identifier = c.identifier;
        EXPECT_EQ(element.pickColour(), c.colour);
        EXPECT_EQ(Element::identifierFromColour(c.colour.r, c.colour.g, c.colour.b), c.identifier);
    }
    Root root;
    EXPECT_EQ(Element::identifierFromColour(0, 0, 0), 0);
    // Zero is what a black, unpainted pixel decodes to, so it must find nothing even in a root
    // full of handles.
    EXPECT_EQ(root.findElement(0), nullptr);
}

TEST_F(Handles, CreationOrderNumbersTheTenElements) {
    // Made only to advance the identifier count, so the root under test can't start from a fresh
    // one. That is why the checks below compare against order[0] and not against fixed numbers.
    Root first;
    Root root;
    // Each body takes four identifiers in a row (arrow, horizontal resizer, vertical resizer,
    // positioner), then the two selection handles follow, so selectionResize ends up nine above
    // the first arrow.
    const std::vector<std::shared_ptr<Element>> order{
        root.arrows[0], root.horizontalResizers[0], root.verticalResizers[0], root.positioners[0],
        root.arrows[1], root.horizontalResizers[1], root.verticalResizers[1], root.positioners[1],
        root.selectionArea, root.selectionResize};
    ASSERT_EQ(root.elements.size(), 10u);
    // A later root continues the process-wide count.
    EXPECT_GT(order[0]->identifier, first.selectionResize->identifier);
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(order[i]->identifier, order[0]->identifier + int32_t(i)) << i;
        EXPECT_EQ(root.findElement(order[i]->identifier), order[i]);
    }
    // Casting to a reference throws if the element is not a Resizer, so a wrong kind fails the
    // test here instead of reading a bad field.
    EXPECT_TRUE(dynamic_cast<Resizer&>(*root.verticalResizers[0]).vertical);
    EXPECT_FALSE(dynamic_cast<Resizer&>(*root.horizontalResizers[0]).vertical);
    for (const auto& e : order)
        EXPECT_EQ(e->reportsChanges, e != root.selectionArea && e != root.selectionResize);
}

TEST_F(Handles, DragsFollowTheWholeUnitAndSquareRules) {
    struct Drag {
        glm::vec2 delta;
        // State expected after the call: where the handle stands, the part of the drag still owed,
        // and the value moveBy leaves in the caller's delta.
        glm::vec2 position, remainder, rewritten;
    };
    struct Case {
        std::string name;
        std::shared_ptr<Element> element;
        Kit::Rectf limits;
        // Drags run in sequence on one element, so position and remainder carry over from each to
        // the next.
        std::vector<Drag> drags;
    };
    // Horizontal resizer: 0.4 three times adds up to 1.2, which moves one unit and keeps 0.2.
    // Vertical: -2.5 moves only -1 and keeps -1.5, and a zero drag then pays out another -1.
    // Square: the component larger in size drives both axes, so (0.5, -2) becomes (-2, -2). With
    // limits starting at x = -1, that x step is refused outright, not shortened to -1, while y
    // still moves. Free: x = 5 on the border is accepted, 5.01 is refused, and y reaches -5 in the
    // same call.
    const std::vector<Case> cases{
        {"whole units", std::make_shared<Resizer>(false), {-5, -5, 5, 5},
         {{{0.4f, 0}, {0, 0}, {0.4f, 0}, {0, 0}},
          {{0.4f, 0}, {0, 0}, {0.8f, 0}, {0, 0}},
          {{0.4f, 0}, {1, 0}, {0.2f, 0}, {1, 0}}}},
        {"whole units, one a call", std::make_shared<Resizer>(true), {-5, -5, 5, 5},
         {{{0, -2.5f}, {0, -1}, {0, -1.5f}, {0, -1}}, {{0, 0}, {0, -2}, {0, -0.5f}, {0, -1}}}},
        {"square", std::make_shared<SelectionResize>(), {-5, -5, 5, 5},
         {{{0.5f, -2.0f}, {-2, -2}, {0, 0}, {-2, -2}}, {{3.0f, 1.0f}, {1, 1}, {0, 0}, {3, 3}}}},
        {"square within limits", std::make_shared<SelectionResize>(), {-1, -5, 5, 5},
         {{{0.5f, -2.0f}, {0, -2}, {0, 0}, {-2, -2}}}},
        {"free, border counts as inside", std::make_shared<Positioner>(), {-5, -5, 5, 5},
         {{{5.0f, 0.25f}, {5, 0.25f}, {0, 0}, {5, 0.25f}}, {{0.01f, -5.25f}, {5, -5}, {0, 0}, {0.01f, -5.25f}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.element->setLimits(c.limits);
        for (size_t i = 0; i < c.drags.size(); ++i) {
            SCOPED_TRACE(i);
            // A copy, because moveBy rewrites its argument and the case table is const.
            glm::vec2 delta = c.drags[i].delta;
            c.element->moveBy(delta);
            // Compared with a tolerance, since repeated sums of 0.4f are not exact in floating
            // point.
            EXPECT_NEAR(c.element->position.x, c.drags[i].position.x, 1e-5);
            EXPECT_NEAR(c.element->position.y, c.drags[i].position.y, 1e-5);
            EXPECT_NEAR(c.element->remainder.x, c.drags[i].remainder.x, 1e-5);
            EXPECT_NEAR(c.element->remainder.y, c.drags[i].remainder.y, 1e-5);
            EXPECT_NEAR(delta.x, c.drags[i].rewritten.x, 1e-5);
            EXPECT_NEAR(delta.y, c.drags[i].rewritten.y, 1e-5);
        }
    }
}

TEST_F(Handles, ShrinkingTheLimitsClampsAtOnce) {
    struct Case {
        glm::vec2 position;
        Kit::Rectf limits;
        glm::vec2 clamped;
    };
    // Limits read as minimum x, minimum y, maximum x, maximum y. The last row has limits that
    // leave out the origin, so a handle at (0, 0) is pushed up to the minimum corner (1, 2).
    const std::vector<Case> cases{
        {{4, -4}, {-2, -3, 2, 3}, {2, -3}},
        {{-4, 4}, {-2, -3, 2, 3}, {-2, 3}},
        {{1, 1}, {-2, -3, 2, 3}, {1, 1}},
        {{0, 0}, {1, 2, 3, 4}, {1, 2}},
    };
    Positioner element;
    for (const auto& c : cases) {
        // One element serves all the cases, so the wide limits replace the previous case's narrow
        // ones first. The position is then written straight to the field, leaving the second
        // setLimits as the only call that can clamp it.
        element.setLimits({-10, -10, 10, 10});
        element.position = c.position;
        element.setLimits(c.limits);
        EXPECT_EQ(element.position, c.clamped);
    }
}

TEST_F(Handles, AnchorsFollowEachKindsRule) {
    Root root;
    for (const auto& [identifier, element] : root.elements) {
        // Base and position differ on both axes, so an anchor that mixes up x with z, or base with
        // position, gives a different number.
        element->base = {10, 20};
        element->position = {4, 6};
    }
    // These three kinds ignore position: the anchor is the base alone, with its second component
    // becoming world z.
    EXPECT_EQ(root.arrows[0]->anchor(), glm::vec3(10, 0, 20));
    EXPECT_EQ(root.positioners[0]->anchor(), glm::vec3(10, 0, 20));
    EXPECT_EQ(root.selectionArea->anchor(), glm::vec3(10, 0, 20));
    // Both resizer kinds sit at the base plus half the position, less half a unit in x: 10 + 2 -
    // 0.5 = 11.5 and 20 + 3 = 23.
    EXPECT_EQ(root.horizontalResizers[0]->anchor(), glm::vec3(11.5f, 0, 23));
    EXPECT_EQ(root.verticalResizers[1]->anchor(), glm::vec3(11.5f, 0, 23));
    // Same halfway point as the resizers but without the half-unit shift: 10 + 2 = 12.
    EXPECT_EQ(root.selectionResize->anchor(), glm::vec3(12, 0, 23));
}

// The ten handles laid out on a 5 x 2 grid, 10 units apart, seen from above
// on a target of 4 pixels a unit; the picking pass is read back as the
// sandbox reads it.
class HandlePicking : public GLTest {
protected:
    // At 4 pixels a unit the view spans 50 x 25 units, x from -25 to 25 and z from -12.5 to 12.5,
    // which holds the whole grid.
    static constexpr int width = 200, height = 100;
    static constexpr float pixelsPerUnit = 4.0f;

    void SetUp() override {
        GLTest::SetUp();
        root = std::make_unique<Root>();
        const std::vector<std::shared_ptr<Element>> all{
            root->arrows[0], root->horizontalResizers[0], root->verticalResizers[0], root->positioners[0],
            root->arrows[1], root->horizontalResizers[1], root->verticalResizers[1], root->positioners[1],
            root->selectionArea, root->selectionResize};
        for (size_t i = 0; i < all.size(); ++i) {
            all[i]->setLimits({-50, -50, 50, 50});
            // Columns fall at x = -20, -10, 0, 10 and 20, rows at z = -6 and 6. Index 8, the
            // selection area, lands at (10, 6).
            all[i]->base = {-20.0f + 10.0f * float(i % 5), i < 5 ? -6.0f : 6.0f};
        }
        // Arrows point a little way off, resizers sit at their base.
        for (const auto& arrow : root->arrows)
            arrow->position = {0.5f, -0.5f};
        // With x = 1 the half position cancels the resizers' half-unit shift, so the anchor falls
        // exactly on the grid point.
        for (const auto& resizer : {root->horizontalResizers[0], root->horizontalResizers[1],
                                    root->verticalResizers[0], root->verticalResizers[1]})
            resizer->position = {1.0f, 0.0f};
        // Reaches 4 units each way from its anchor, short of the neighbours 10 units off.
        dynamic_cast<SelectionArea&>(*root->selectionArea).areaSize = {8.0f, 8.0f};
        target = Kit::gl::Fbo::create(width, height);
    }

    // The default clear of transparent black decodes to identifier 0, so pixels that no handle
    // painted find nothing.
    std::vector<glm::u8vec4> drawPass(bool picking, glm::vec4 clear = glm::vec4(0.0f)) {
        Kit::gl::ScopedFramebuffer scoped(target);
        Kit::gl::ScopedViewport viewport(width, height);
        glClearColor(clear.r, clear.g, clear.b, clear.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        Kit::gl::ScopedBlendAlpha blend;
        Kit::gl::ScopedDepthTest depth(true);
        Kit::gl::ScopedMatrices matrices;
        // Looks straight down with -z as up, so smaller z is nearer the top of the image. pickAt
        // relies on this.
        Kit::gl::setViewMatrix(glm::lookAt(glm::vec3(0, 10, 0), glm::vec3(0), glm::vec3(0, 0, -1)));
        const float halfWidth = width / pixelsPerUnit / 2.0f, halfHeight = height / pixelsPerUnit / 2.0f;
        Kit::gl::setProjectionMatrix(glm::ortho(-halfWidth, halfWidth, -halfHeight, halfHeight, 1.0f, 20.0f));
        Kit::gl::setModelMatrix(glm::mat4(1.0f));
        Kit::gl::ScopedColor colour(1, 1, 1, 1);
        root->drawElements(picking);
        std::vector<glm::u8vec4> pixels(size_t(width * height));
        // Must run while the target is still bound; rows come back from the bottom up.
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    // The picked handle under a ground point (x, z).
    std::shared_ptr<Element> pickAt(const std::vector<glm::u8vec4>& pixels, glm::vec3 point) const {
        const int px = int(width / 2.0f + point.x * pixelsPerUnit);
        // Subtracts z because row 0 is the bottom of the image: the first arrow's anchor (-20, 0,
        // -6) reads pixel (20, 74). The point has to lie inside the view, and its height plays no
        // part.
        const int py = int(height / 2.0f - point.z * pixelsPerUnit);
        const auto p = pixels.at(size_t(py * width + px));
        return root->findElement(Element::identifierFromColour(p.r, p.g, p.b));
    }

    std::unique_ptr<Root> root;
    Kit::gl::FboRef target;
};

TEST_F(HandlePicking, ThePixelUnderEachHandlesAnchorNamesThatHandle) {
    const auto pixels = drawPass(true);
    for (const auto& [identifier, element] : root->elements)
        EXPECT_EQ(pickAt(pixels, element->anchor()), element) << "handle " << identifier;
    EXPECT_EQ(pickAt(pixels, {0, 0, 0}), nullptr) << "the ground between handles";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // Back to GL's default width, so later drawing does not depend on what the handles' pass left
    // set.
    glLineWidth(1.0f);

    // The normal pass over a light ground, for a look
    // (screenshots/collision_handles.png).
    saveScreenshot(drawPass(false, glm::vec4(0.8f, 0.8f, 0.75f, 1.0f)), width, height,
                                "collision_handles.png");
    glLineWidth(1.0f);
}

TEST_F(HandlePicking, AHiddenHandleIsNotFoundAndTheSelectionFillNeverIs) {
    // Only one of the two positioners is hidden; the other must still be found, which shows that
    // the flag acts on a single handle.
    root->positioners[1]->visible = false;
    auto pixels = drawPass(true);
    EXPECT_EQ(pickAt(pixels, root->positioners[1]->anchor()), nullptr);
    EXPECT_EQ(pickAt(pixels, root->positioners[0]->anchor()), root->positioners[0]);
    // Inside the selection's fill, clear of its icon and border.
    const glm::vec3 inFill = root->selectionArea->anchor() + glm::vec3(2.75f, 0.0f, 0.0f);
    EXPECT_EQ(pickAt(pixels, inFill), nullptr);

    root->setElementsState(false);
    pixels = drawPass(true);
    // With all handles off, the clear colour must survive everywhere. The assertion stops at the
    // first stray pixel instead of reporting thousands.
    for (const auto& p : pixels)
        ASSERT_EQ(p, glm::u8vec4(0)) << "a hidden handle was drawn";
    // This also brings back the positioner hidden by hand above, so setElementsState overrides an
    // earlier visible flag.
    root->setElementsState(true);
    pixels = drawPass(true);
    EXPECT_EQ(pickAt(pixels, root->positioners[1]->anchor()), root->positioners[1]);
    glLineWidth(1.0f);
}

} // namespace
