// The cells' index lists of the indexed grids: each grid point's vertex work
// runs about once, and every chunk of a layer finds its own cells, around
// the diagonals its marks choose, in the layer's one index buffer.
#include "Graphics/Lighting.h"
#include "Graphics/Terrain/CellDiagonals.h"
#include "Graphics/Terrain/LandMesh.h"
#include "Graphics/Terrain/LandMeshPool.h"
#include "LandWorld.h"
#include "Simulation/Tools/DisplaySettings.h"
#include "Support/GLTest.h"

#include "Platform/Kit/gl/Context.h"
#include "Platform/Kit/gl/Fbo.h"
#include "Platform/Kit/gl/Scoped.h"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Graphics::Terrain;
using LandTest::LandWorld;

// The land of a world of `cells` seen from above, filling the target.
void drawFromAbove(Mesh& mesh, glm::ivec2 cells, const Kit::gl::FboRef& target, const Graphics::Lighting& lighting) {
    Kit::gl::ScopedFramebuffer scoped(target);
    glViewport(0, 0, target->getWidth(), target->getHeight());
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Kit::gl::pushMatrices();
    Kit::gl::setViewMatrix(glm::lookAt(glm::vec3(0, 10, 0), glm::vec3(0), glm::vec3(0, 0, -1)));
    Kit::gl::setProjectionMatrix(glm::ortho(0.0f, float(cells.x), -float(cells.y), 0.0f, 1.0f, 20.0f));
    Kit::gl::setModelMatrix(glm::mat4(1.0f));
    mesh.draw(lighting);
    Kit::gl::popMatrices();
}

class CellDiagonalLists : public GLTest {
protected:
    void TearDown() override {
        auto& settings = Simulation::Tools::DisplaySettings::instance();
        settings.useTriangleSwitching = true;
        settings.trianglesOpposite = false;
        GLTest::TearDown();
    }
};

// A land chunk's vertex shader runs about once a grid point, whichever way
// its cells' diagonals lie: the renderer reuses a vertex shared by the cells
// around it only while its index comes back soon enough, so the order of
// the lists matters as much as their being indexed. Six runs a cell is what
// a grid of six own vertices a cell costs.
TEST_F(CellDiagonalLists, ALandChunksVertexWorkRunsAboutOnceAGridPoint) {
    struct Case {
        const char* name;
        int cells;
        float (*flip)(int x, int z);
    };
    const std::vector<Case> cases{
        {"a small chunk, no diagonal switched", 8, [](int, int) { return 0.0f; }},
        {"the play view's chunk, every other cell switched", 32, [](int x, int z) { return float((x + z) % 2); }},
        {"a wide chunk, a river across it", 128, [](int x, int z) { return std::abs(x - z) < 3 ? 1.0f : 0.0f; }},
    };
    Graphics::Lighting lighting;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> flips;
        for (int z = 0; z < c.cells; ++z)
            for (int x = 0; x < c.cells; ++x)
                flips.push_back(c.flip(x, z));
        LandWorld world(glm::ivec2(c.cells), std::vector<float>(size_t((c.cells + 1) * (c.cells + 1)), 1.0f), flips);
        LandMeshPool pool(glm::ivec2(c.cells + 1), &world);
        auto mesh = pool.getMesh(glm::ivec2(c.cells + 1), {0, 0, 0}, 1);
        mesh->fetchDataTextures(world);
        auto target = Kit::gl::Fbo::create(64, 64);
        // Once so that the lists are written before the count starts.
        drawFromAbove(*mesh, glm::ivec2(c.cells), target, lighting);

        GLuint query = 0;
        glGenQueries(1, &query);
        glBeginQuery(GL_VERTEX_SHADER_INVOCATIONS_ARB, query);
        drawFromAbove(*mesh, glm::ivec2(c.cells), target, lighting);
        glEndQuery(GL_VERTEX_SHADER_INVOCATIONS_ARB);
        GLuint64 runs = 0;
        glGetQueryObjectui64v(query, GL_QUERY_RESULT, &runs);
        glDeleteQueries(1, &query);

        const double points = double((c.cells + 1) * (c.cells + 1));
        EXPECT_GE(double(runs), points) << "some grid point was never placed";
        EXPECT_LE(double(runs), 1.5 * points) << runs << " vertex runs for " << points << " grid points";
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
