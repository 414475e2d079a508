#include "Graphics/Terrain/Biomes/SquareCounts.h"

#include "Graphics/Shaders/Manager.h"
#include "Platform/Kit/gl/Scoped.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <bit>

namespace Graphics::Terrain::Biomes {

namespace {

constexpr const char* programName = "meshes/biomes/square_counts.glsl";
// The unit the pass reads the plant row at, and the image units it writes a
// level through and reads the finer one from; all are put back as they were.
constexpr GLuint plantsUnit = 0;
constexpr GLuint squaresImage = 0, finerImage = 1;
// The thinning's coarsest square: a chunk of 128 points.
constexpr int coarsestSquare = 128;

} // namespace

int SquareCounts::sideFor(glm::ivec2 size) {
    // Every square the thinning may ask for lies inside the texture, even on
    // a chunk smaller than the coarsest square: points past the chunk read
    // the row as the plant programs would, clamped to its edge.
    return std::max(int(std::bit_ceil(unsigned(std::max({size.x, size.y, 1})))), coarsestSquare);
}

bool SquareCounts::update(const DataTexture& plants, glm::ivec2 size, glm::ivec3 worldOffset, float cellsAPoint) {
    if (!plants.texture || sideFor(size) > widestSide)
        return false;
    RowStamp now = RowStamp::of(plants, size, worldOffset, cellsAPoint);
    if (valid && now.same(countedFrom))
        return true;
    const int wanted = sideFor(size);
    if (!counts || counts->getWidth() != wanted)
        counts = Kit::gl::Texture2d::create(wanted, wanted,
                                            Kit::gl::Texture2d::Format()
                                                .internalFormat(GL_RG32UI)
                                                .mipmap()
                                                .minFilter(GL_NEAREST_MIPMAP_NEAREST)
                                                .magFilter(GL_NEAREST)
                                                .label("square counts"));
    valid = false;
    count(plants, worldOffset, cellsAPoint);
    if (!valid)
        return false;
    countedFrom = std::move(now);
    return true;
}

void SquareCounts::count(const DataTexture& plants, glm::ivec3 worldOffset, float cellsAPoint) {
    const auto program = Shaders::Manager::instance().getComputeProgram(programName);
    if (!program)
        return;
    GLint previousUnit = 0, previousTexture = 0, previousSampler = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &previousUnit);
    glActiveTexture(GL_TEXTURE0 + plantsUnit);
    glGetIntegerv(GL_TEXTURE_BINDING_RECTANGLE, &previousTexture);
    // A sampler object left on the unit would stand in for the row's state.
    glGetIntegerv(GL_SAMPLER_BINDING, &previousSampler);
    glBindSampler(plantsUnit, 0);

    program->uniform("data2", int(plantsUnit));
    program->uniform("data2_size", plants.size);
    program->uniform("data2_resolution", int(plants.resolution));
    program->uniform("data2_offset", plants.offset);
    program->uniform("worldOffset", worldOffset);
    program->uniform("fResolution", cellsAPoint);
    {
        Kit::gl::ScopedGlslProg bound(program);
        glBindTexture(GL_TEXTURE_RECTANGLE, plants.texture->getId());
        const int levels = counts->getMipLevels();
        for (int level = 0; level < levels; ++level) {
            const int side = std::max(counts->getWidth() >> level, 1);
            program->uniform("level", level);
            program->uniform("levelSize", glm::ivec2(side));
            counts->bindImage(squaresImage, GL_WRITE_ONLY, level);
            counts->bindImage(finerImage, GL_READ_ONLY, std::max(level - 1, 0));
            glDispatchCompute(GLuint((side + 7) / 8), GLuint((side + 7) / 8), 1);
            // Each level reads the one before it.
            glMemoryBarrier(GL_SHADER_IMAGE_ACCESS_BARRIER_BIT);
        }
        // The plant programs read the counts as a texture.
        glMemoryBarrier(GL_TEXTURE_FETCH_BARRIER_BIT | GL_TEXTURE_UPDATE_BARRIER_BIT);
    }
    glBindImageTexture(squaresImage, 0, 0, GL_FALSE, 0, GL_READ_ONLY, GL_R32F);
    glBindImageTexture(finerImage, 0, 0, GL_FALSE, 0, GL_READ_ONLY, GL_R32F);
    glBindTexture(GL_TEXTURE_RECTANGLE, GLuint(previousTexture));
    glBindSampler(plantsUnit, GLuint(previousSampler));
    glActiveTexture(GLenum(previousUnit));
    valid = true;
    ++counted;
}

std::vector<SquareCounts::Square> SquareCounts::read(int level) const {
    if (!counts || level < 0 || level >= counts->getMipLevels())
        return {};
    const int side = std::max(counts->getWidth() >> level, 1);
    std::vector<Square> squares(std::size_t(side) * std::size_t(side));
    static_assert(sizeof(Square) == 2 * sizeof(std::uint32_t));
    glGetTextureImage(counts->getId(), level, GL_RG_INTEGER, GL_UNSIGNED_INT, GLsizei(squares.size() * sizeof(Square)),
                      squares.data());
    return squares;
}

} // namespace Graphics::Terrain::Biomes
