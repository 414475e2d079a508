/*
 * Checks a texture manager by loading small single-colour images through it and reading the
 * resulting textures back from OpenGL. Single images and whole lists of images are cached on
 * request, while named arrays go through registering a name, adding layers, finalising and then
 * fetching or binding. Tests of misuse ask assertReported whether the expected message was raised,
 * then check what was still built. The manager is one shared instance, so array names carry the
 * prefix of the test's own assets.
 */
#include "Graphics/Textures/Manager.h"
#include "Graphics/Textures/TexturesTestSupport.h"

#include <epoxy/gl.h>

#include <vector>

namespace {

using Graphics::Textures::Manager;
using Format = Kit::gl::TextureFormat;

// These texts are handed to assertReported, so they have to match the manager's wording, odd
// spacing included.
const char* alphaMismatch = "Texture format alpha mismatch with loaded image- this will cause heap corruption!!";
const char* sizeMismatch = "Different sized textures cannot be combined into a 3d Texture";

// Layers lie one after another, four bytes a texel whatever the stored format, so texel (x, y) of
// layer n starts at ((n * height + y) * width + x) * 4.
std::vector<uint8_t> arrayTexels(const Kit::gl::Texture3d& array) {
    std::vector<uint8_t> texels(size_t(array.getWidth()) * array.getHeight() * array.getDepth() * 4);
    array.getData(GL_RGBA, GL_UNSIGNED_BYTE, texels.data(), texels.size());
    return texels;
}

Format arrayFormat() { return Format().target(GL_TEXTURE_2D_ARRAY); }

class TextureManagerTest : public GLTest {
protected:
    // GoogleTest builds a new fixture for each test, so the assets are made afresh while the
    // manager below is the same object throughout.
    TextureAssets assets;
    Manager& manager = Manager::instance();
};

TEST_F(TextureManagerTest, TheCacheKeepsTheFirstTextureAndSkipsWhenOff) {
    const auto name = assets.image("cached", 4, 4, true, 10, 20, 30);
    const auto first = manager.loadTexture(name, Format(), true);
    // The cache goes by name alone: asking for another format still returns the texture stored
    // first.
    EXPECT_EQ(manager.loadTexture(name, Format().internalFormat(GL_R8), true), first);
    // With caching off the stored texture is neither returned nor replaced, which the last load of
    // this name confirms.
    const auto uncached = manager.loadTexture(name, Format().internalFormat(GL_RGBA16), false);
    EXPECT_NE(uncached, first);
    EXPECT_EQ(uncached->getInternalFormat(), GL_RGBA16);
    EXPECT_EQ(manager.loadTexture(name, Format(), true), first);

    const auto once = assets.image("uncachedFirst", 2, 2, false, 0, 0, 0);
    const auto a = manager.loadTexture(once, Format(), false);
    EXPECT_NE(manager.loadTexture(once, Format(), true), a); // nothing was stored
}

TEST_F(TextureManagerTest, AlphaMismatchIsReportedAndTheUploadStaysInsideTheImage) {
    const auto rgb = assets.image("rgb", 3, 5, false, 200, 100, 50);
    // The matching loads can only be shown to be silent while the message has not been reported
    // yet, so they are left out otherwise.
    if (!assertReported(alphaMismatch)) {
        manager.loadTexture(rgb, Format(), false);
        manager.loadTexture(rgb, Format().internalFormat(GL_RGB8), false);
        EXPECT_FALSE(assertReported(alphaMismatch));
    }
    // Three RGB pixels make a nine-byte row, not a multiple of OpenGL's default four-byte
    // alignment. A wrong row stride or pixel size would shift the channels, and the missing alpha
    // has to come out as 255.
    const auto texture = manager.loadTexture(rgb, Format().internalFormat(GL_RGBA8), false);
    EXPECT_TRUE(assertReported(alphaMismatch));
    const auto read = texture->readSurface8u();
    ASSERT_TRUE(read.hasAlpha());
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 3; ++x) {
            const uint8_t* p = read.getData(x, y);
            EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{200, 100, 50, 255}));
        }
}

TEST_F(TextureManagerTest, RedEightHoldsTheGreyValue) {
    const auto grey = assets.image("grey", 2, 2, false, 90, 90, 90);
    const auto colour = assets.image("colour", 2, 2, true, 255, 0, 0, 7);
    const auto greyTexture = manager.loadTexture(grey, Format().internalFormat(GL_R8), true);
    // The bounds accept the usual luminance weights for red, 0.2126 giving 54 and 0.299 giving 76.
    // They rule out copying the red channel, 255, and a plain average, 85.
    const auto colourTexture = manager.loadTexture(colour, Format().internalFormat(GL_R8), true);
    EXPECT_EQ(greyTexture->getInternalFormat(), GL_R8);
    EXPECT_EQ(greyTexture->readSurface8u().getData()[0], 90);
    const uint8_t red = colourTexture->readSurface8u().getData()[0];
    EXPECT_GT(red, 40); // pure red is darker than mid grey but not black
    EXPECT_LT(red, 80);
}

TEST_F(TextureManagerTest, ArraysAreCachedByTheirListInOrder) {
    const auto a = assets.image("a", 4, 4, true, 1, 2, 3, 4);
    const auto b = assets.image("b", 4, 4, false, 5, 6, 7);
    const auto ab = manager.loadTextureArray({a, b}, arrayFormat());
    EXPECT_EQ(manager.loadTextureArray({a, b}, arrayFormat()), ab);
    // The same two images in another order need their own texture, since a layer's index depends
    // on its place in the list.
    const auto ba = manager.loadTextureArray({b, a}, arrayFormat());
    EXPECT_NE(ba, ab);
    EXPECT_EQ(ab->getDepth(), 2);
    const auto texels = arrayTexels(*ab);
    EXPECT_EQ((std::vector<int>{texels[0], texels[1], texels[2], texels[3]}), (std::vector<int>{1, 2, 3, 4}));
    // One layer is 4 by 4 texels of four bytes, so the second image starts at byte 64.
    const size_t second = 4 * 4 * 4;
    EXPECT_EQ((std::vector<int>{texels[second], texels[second + 1], texels[second + 2], texels[second + 3]}),
              (std::vector<int>{5, 6, 7, 255}));
    // Every layer image stays cached on its own.
    EXPECT_EQ(manager.loadTexture(a, Format(), true)->getInternalFormat(), GL_RGBA8);
}

TEST_F(TextureManagerTest, ASmallerImageFillsOnlyItsCornerOfItsOwnLayer) {
    const auto big = assets.image("big", 64, 64, true, 9, 9, 9, 9);
    const auto small = assets.image("small", 32, 32, true, 50, 60, 70, 80);
    const auto last = assets.image("last", 64, 64, true, 1, 1, 1, 1);
    const auto array = manager.loadTextureArray({big, small, last}, arrayFormat());
    // The mismatch is reported, yet the array is still built and its contents can be checked.
    EXPECT_TRUE(assertReported(sizeMismatch));
    ASSERT_EQ(array->getWidth(), 64);
    const auto texels = arrayTexels(*array);
    const size_t layer = 64 * 64 * 4;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // A layer takes 16384 bytes, so texel (31, 0) of the middle one is at 16508 and holds
            // 50, while (32, 0) at 16512 is already outside the small image and holds 0. One layer
            // back or forward is the same texel of a neighbour, which must not be overwritten.
            const size_t at = layer + (size_t(y) * 64 + x) * 4;
            const bool inside = x < 32 && y < 32;
            ASSERT_EQ(texels[at], inside ? 50 : 0) << x << "," << y;
            ASSERT_EQ(texels[at + 3], inside ? 80 : 0) << x << "," << y;
            ASSERT_EQ(texels[at - layer], 9) << x << "," << y;
            ASSERT_EQ(texels[at + layer], 1) << x << "," << y;
        }
}

TEST_F(TextureManagerTest, MipmapsOnlyForArraysWiderAndTallerThanOne) {
    const auto dot = assets.image("dot", 1, 1, true, 1, 1, 1);
    const auto square = assets.image("square", 8, 8, true, 1, 1, 1);
    EXPECT_EQ(manager.loadTextureArray({dot}, arrayFormat())->getMipLevels(), 1);
    // Halving 8 down to 1 passes through 8, 4, 2 and 1, hence four levels.
    EXPECT_EQ(manager.loadTextureArray({square}, arrayFormat())->getMipLevels(), 4);
}

TEST_F(TextureManagerTest, NamedArraysCollectLayersAndBuildOnFinalise) {
    const std::string name = assets.prefix + "ambient_occlusion";
    const auto a = assets.image("ao_a", 4, 4, true, 1, 1, 1);
    const auto b = assets.image("ao_b", 4, 4, true, 2, 2, 2);
    manager.add(name, Format().internalFormat(GL_RGBA8));
    manager.add(name, Format().internalFormat(GL_RGB8)); // the first registration stays
    EXPECT_EQ(manager.addArrayLayer(name, a).layer, 0);
    EXPECT_EQ(manager.addArrayLayer(name, b).layer, 1);
    // An image added twice gets a second layer of its own, so the finished array is three deep.
    const auto third = manager.addArrayLayer(name, a);
    EXPECT_EQ(third.layer, 2);
    EXPECT_EQ(third.arrayName, name);
    EXPECT_EQ(third.fileName, a);
    // Before finalising, a reference carries only the names and the layer index.
    EXPECT_FALSE(third.texture);

    manager.finalise(name);
    const auto built = manager.get(name);
    ASSERT_TRUE(built);
    EXPECT_EQ(built->getDepth(), 3);
    // Finalising again must keep the same texture, not build another.
    manager.finalise(name);
    EXPECT_EQ(manager.get(name), built);
    EXPECT_EQ(manager.loadTexture(a, Format(), true)->getInternalFormat(), GL_RGBA8);
}

TEST_F(TextureManagerTest, GetBuildsLateArraysAndReportsMissingOnes) {
    const std::string late = assets.prefix + "late";
    const auto a = assets.image("late", 2, 2, true, 3, 3, 3);
    manager.add(late, Format());
    manager.addArrayLayer(late, a);
    // Fetching before finalising reports the slip but builds the array on the spot.
    const auto built = manager.get(late);
    EXPECT_TRUE(assertReported("texture not finalised before use"));
    ASSERT_TRUE(built);
    EXPECT_EQ(built->getDepth(), 1);

    const std::string empty = assets.prefix + "empty";
    manager.add(empty, Format());
    // With no layers there is nothing to build, so the name is known but its texture stays null.
    manager.finalise(empty);
    EXPECT_FALSE(manager.get(empty));

    EXPECT_FALSE(manager.get(assets.prefix + "never"));
    EXPECT_TRUE(assertReported("texture not found"));
    const auto orphan = manager.addArrayLayer(assets.prefix + "never", a);
    // Layer 0 is also a valid index, so the empty array name is what marks the failed call.
    EXPECT_EQ(orphan.layer, 0);
    EXPECT_EQ(orphan.arrayName, "");
}

TEST_F(TextureManagerTest, AReferenceBindsItsArrayToUnitFour) {
    const std::string name = assets.prefix + "bound";
    const auto a = assets.image("bound_a", 2, 2, true, 3, 3, 3);
    const auto b = assets.image("bound_b", 2, 2, true, 4, 4, 4);
    manager.add(name, Format());
    manager.addArrayLayer(name, a);
    auto reference = manager.addArrayLayer(name, b);
    manager.finalise(name);

    // The shader reads both uniforms so that the linker keeps them active; an unused one would
    // have no location to query.
    auto program = Kit::gl::GlslProg::create(
        "#version 450 core\nvoid main() { gl_Position = vec4(0.0); }\n",
        "#version 450 core\nuniform sampler2DArray aoTexture; uniform int ambientOcclusionLayer; out vec4 c;\n"
        "void main() { c = texture(aoTexture, vec3(0.0, 0.0, float(ambientOcclusionLayer))); }\n");
    reference.bind(program, "aoTexture");
    GLint value = -1;
    glGetUniformiv(program->getHandle(), glGetUniformLocation(program->getHandle(), "aoTexture"), &value);
    EXPECT_EQ(value, 4);
    glGetUniformiv(program->getHandle(), glGetUniformLocation(program->getHandle(), "ambientOcclusionLayer"), &value);
    // The second image added is layer 1, and bind writes that index to the uniform without being
    // given its name.
    EXPECT_EQ(value, 1);
    // The binding query answers for the active unit only, so unit 4 is selected first and unit 0
    // restored afterwards.
    glActiveTexture(GL_TEXTURE4);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D_ARRAY, &bound);
    glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(bound, GLint(manager.get(name)->getId()));

    Graphics::Textures::TextureReference missing{0, assets.prefix + "nowhere", "x.png", nullptr};
    // The earlier bind left 4 in the sampler. Setting it to 0 makes any write by the failing binds
    // visible.
    glProgramUniform1i(program->getHandle(), glGetUniformLocation(program->getHandle(), "aoTexture"), 0);
    missing.bind(program, "aoTexture");
    // A repeated bind must fail the same way, leaving the sampler and the reference's null texture
    // alone.
    missing.bind(program, "aoTexture");
    EXPECT_TRUE(assertReported("texture not found"));
    glGetUniformiv(program->getHandle(), glGetUniformLocation(program->getHandle(), "aoTexture"), &value);
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(missing.texture);
}

} // namespace
