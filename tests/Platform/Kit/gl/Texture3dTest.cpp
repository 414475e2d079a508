#include "Platform/Kit/gl/Texture3d.h"

#include "Support/GLTest.h"

#include <epoxy/gl.h>

#include <string>

namespace {

using Kit::gl::Texture3d;
using Texture3dTest = GLTest;

// Every side is checked against the driver's limit for its kind of texture
// before anything is stored: a texture the driver would not keep samples as
// garbage.
TEST_F(Texture3dTest, RefusedSizesThrowNamingTheSize) {
    GLint largest3d = 0, largestSide = 0, layers = 0;
    glGetIntegerv(GL_MAX_3D_TEXTURE_SIZE, &largest3d);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largestSide);
    glGetIntegerv(GL_MAX_ARRAY_TEXTURE_LAYERS, &layers);
    const auto array = Texture3d::Format().target(GL_TEXTURE_2D_ARRAY);
    const struct {
        int width, height, depth;
        Texture3d::Format format;
    } cases[] = {
        {largest3d + 1, 4, 4, {}}, {4, largest3d + 1, 4, {}}, {4, 4, largest3d + 1, {}}, {0, 4, 4, {}},
        {largestSide + 1, 4, 2, array}, {4, 4, layers + 1, array},
    };
    for (const auto& c : cases) {
        const std::string size =
            std::to_string(c.width) + " x " + std::to_string(c.height) + " x " + std::to_string(c.depth);
        try {
            Texture3d::create(c.width, c.height, c.depth, c.format);
            ADD_FAILURE() << size << " was made";
        } catch (const Kit::gl::Exception& refused) {
            EXPECT_NE(std::string(refused.what()).find(size), std::string::npos) << refused.what();
        }
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << size;
    }
    EXPECT_NO_THROW(Texture3d::create(4, 4, 4));
}

} // namespace
