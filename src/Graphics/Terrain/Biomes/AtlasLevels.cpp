#include "Graphics/Terrain/Biomes/AtlasLevels.h"

#include "Graphics/Shaders/Manager.h"
#include "Platform/Kit/gl/Scoped.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace Graphics::Terrain::Biomes {

namespace {

constexpr const char* programName = "meshes/biomes/atlas_levels.glsl";
// The image units the pass writes a level through and reads the finer one
// from; both are put back empty.
constexpr GLuint levelImage = 0, finerImage = 1;

} // namespace

bool AtlasLevels::make(Kit::gl::Texture3d& atlas) {
    const auto program = Shaders::Manager::instance().getComputeProgram(programName);
    if (!program)
        return false;
    {
        Kit::gl::ScopedGlslProg bound(program);
        for (int level = 1; level < atlas.getMipLevels(); ++level) {
            const glm::ivec2 size{std::max(atlas.getWidth() >> level, 1), std::max(atlas.getHeight() >> level, 1)};
            program->uniform("levelSize", size);
            program->uniform("finerSize",
                             glm::ivec2(std::max(atlas.getWidth() >> (level - 1), 1),
                                        std::max(atlas.getHeight() >> (level - 1), 1)));
            atlas.bindImage(levelImage, GL_WRITE_ONLY, level);
            atlas.bindImage(finerImage, GL_READ_ONLY, level - 1);
            glDispatchCompute(GLuint((size.x + 7) / 8), GLuint((size.y + 7) / 8), GLuint(atlas.getDepth()));
            // Each level reads the one before it.
            glMemoryBarrier(GL_SHADER_IMAGE_ACCESS_BARRIER_BIT);
        }
        // The plant programs read the levels as a texture.
        glMemoryBarrier(GL_TEXTURE_FETCH_BARRIER_BIT | GL_TEXTURE_UPDATE_BARRIER_BIT);
    }
    glBindImageTexture(levelImage, 0, 0, GL_FALSE, 0, GL_READ_ONLY, GL_R32F);
    glBindImageTexture(finerImage, 0, 0, GL_FALSE, 0, GL_READ_ONLY, GL_R32F);
    return true;
}

} // namespace Graphics::Terrain::Biomes
