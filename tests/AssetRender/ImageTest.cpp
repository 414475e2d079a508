/*
 * Renders small trees of images and compares the pixels read back with expected bytes. The leaves
 * draw nothing but a clear colour, so each pixel tells which leaf covered it. Image is tested for
 * placing its children, including nested ones, and for rendering repeatedly. ImagePacker is tested
 * for handing its rendered children to a shader as separate inputs.
 */
#include "AssetRender/Image.h"
#include "AssetRender/ImagePacker.h"
#include "Support/GLTest.h"

#include <epoxy/gl.h>
#include <glm/vec4.hpp>

#include <fstream>
#include <iterator>
#include <vector>

namespace {

using AssetRender::Image;

// A view that fills its sub-image with one colour.
class FillRender : public AssetRender::Render {
public:
    explicit FillRender(glm::vec4 colour) : colour(colour) {}
    void draw() override {
        // glClear ignores the viewport, so the colour stays within the leaf's rectangle only if
        // the image confines drawing by other means, such as the scissor box. The pixels just
        // outside each square check this.
        glClearColor(colour.r, colour.g, colour.b, colour.a);
        glClear(GL_COLOR_BUFFER_BIT);
    }

private:
    glm::vec4 colour;
};

// The position is relative to the parent image and counted from its top left corner.
std::unique_ptr<Image> leaf(glm::ivec2 position, glm::ivec2 size, glm::vec4 colour) {
    auto image = std::make_unique<Image>("Single", size);
    image->position = position;
    image->view = std::make_unique<FillRender>(colour);
    return image;
}

// Red and green views straight in the root, blue one inside a nested set.
std::unique_ptr<Image> tree() {
    auto root = std::make_unique<Image>("Colour Multi Rotational Composite", glm::ivec2(64, 64));
    root->children.push_back(leaf({0, 0}, {16, 16}, {1, 0, 0, 1}));
    root->children.push_back(leaf({32, 16}, {16, 16}, {0, 1, 0, 1}));
    auto set = std::make_unique<Image>("Rotation Set", glm::ivec2(24, 24));
    // Positions add up through the tree: the set at (8, 40) and its leaf at (8, 0) put the blue
    // square at (16, 40) to (23, 47).
    set->position = {8, 40};
    set->children.push_back(leaf({8, 0}, {8, 8}, {0, 0, 1, 1}));
    root->children.push_back(std::move(set));
    return root;
}

class AssetRenderImage : public GLTest {};

TEST_F(AssetRenderImage, ChildrenLandAtTheirPlacesCountedFromTheTop) {
    auto root = tree();
    auto framebuffer = root->render();
    auto pixels = framebuffer->readPixels8u(Kit::Area(0, 0, 64, 64));
    struct Case {
        int x, y;
        std::vector<int> rgba;
    };
    // The cases take a square's first and last pixel and one just beyond. Green starts at (32, 16)
    // and is 16 wide, so (47, 31) is the last inside and (48, 31) is already transparent. At (8,
    // 40) the set itself begins, but no leaf covers it.
    const std::vector<Case> cases{
        {0, 0, {255, 0, 0, 255}},    {15, 15, {255, 0, 0, 255}}, {16, 16, {0, 0, 0, 0}},
        {32, 16, {0, 255, 0, 255}},  {47, 31, {0, 255, 0, 255}}, {48, 31, {0, 0, 0, 0}},
        {16, 40, {0, 0, 255, 255}},  {23, 47, {0, 0, 255, 255}}, {8, 40, {0, 0, 0, 0}},
        {63, 63, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const uint8_t* p = pixels.getData(c.x, c.y);
        EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), c.rgba) << "at " << c.x << ", " << c.y;
    }
}

TEST_F(AssetRenderImage, RenderingTwiceGivesTwoFramebuffersOfTheSamePicture) {
    auto root = tree();
    auto first = root->render();
    auto second = root->render();
    // Both framebuffers are still held here, so different addresses mean that the second render
    // did not reuse the first.
    EXPECT_NE(first.get(), second.get());
    auto a = first->readPixels8u(Kit::Area(0, 0, 64, 64));
    auto b = second->readPixels8u(Kit::Area(0, 0, 64, 64));
    EXPECT_TRUE(std::equal(a.getData(), a.getData() + a.getRowValues() * 64, b.getData()));
}

} // namespace

namespace {

// Adds its first two inputs: shows which child reached which unit, and that
// the children's rows stay the right way up.
constexpr const char* sumFragment = R"(#version 450
uniform sampler2D input1;
uniform sampler2D input2;
uniform sampler2D input3;
uniform sampler2D input4;
in vec2 texCoord;
out vec4 colour;
void main() {
    colour = min(texture(input1, texCoord) + texture(input2, texCoord), vec4(1.0));
}
)";

class AssetRenderPacker : public GLTest {};

TEST_F(AssetRenderPacker, CombinesItsChildrenPixelByPixelTheRightWayUp) {
    std::ifstream vertexFile(std::string(DURNHOLT_SOURCE_ASSETS) + "/shaders/default.vert");
    // The iterator pair reads the whole file. The extra parentheses around the first argument keep
    // the line from being parsed as a function declaration.
    std::string vertex((std::istreambuf_iterator<char>(vertexFile)), std::istreambuf_iterator<char>());
    auto program = Kit::gl::GlslProg::create(vertex, sumFragment);
    AssetRender::ImagePacker packer({16, 16}, program);
    // Only the upper 8 of its 16 rows are drawn; the rest stays transparent black and adds nothing
    // to the sum.
    auto topHalf = std::make_unique<Image>("Colour Multi Rotational Composite", glm::ivec2(16, 16));
    topHalf->children.push_back(leaf({0, 0}, {16, 8}, {1, 0, 0, 1}));
    packer.children.push_back(std::move(topHalf));
    packer.children.push_back(leaf({0, 0}, {16, 16}, {0, 0, 1, 1}));

    auto pixels = packer.render()->readPixels8u(Kit::Area(0, 0, 16, 16));
    // Row 2 must be red plus blue and row 12 blue alone; a flipped child would swap the two. Alpha
    // adds up to 2 in the upper half and is clamped to 1, hence 255.
    const uint8_t* top = pixels.getData(3, 2);
    const uint8_t* bottom = pixels.getData(3, 12);
    EXPECT_EQ((std::vector<int>{top[0], top[1], top[2], top[3]}), (std::vector<int>{255, 0, 255, 255}));
    EXPECT_EQ((std::vector<int>{bottom[0], bottom[1], bottom[2], bottom[3]}), (std::vector<int>{0, 0, 255, 255}));
}

} // namespace
