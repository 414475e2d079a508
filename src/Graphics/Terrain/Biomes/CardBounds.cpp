/*
 * Runs a compute pass that writes four floats for each view of each plant record into a storage
 * buffer, and keeps that buffer until its inputs change. An update() has to succeed before bind()
 * has anything to attach. The pass puts the GL bindings it borrows back as they were, so the
 * bounds reach the card programs only through bind().
 */
#include "Graphics/Terrain/Biomes/CardBounds.h"

#include "Graphics/Shaders/Manager.h"
#include "Platform/Kit/gl/Scoped.h"

#include <epoxy/gl.h>

namespace Graphics::Terrain::Biomes {

namespace {

constexpr const char* programName = "meshes/biomes/card_bounds.glsl";
constexpr GLuint recordsBinding = 0;
constexpr GLuint viewsAPlant = 36;
constexpr GLuint groupSize = 64;
// The unit the atlas is read on while the bounds are found.
constexpr GLuint atlasUnit = 0;

} // namespace

CardBounds& CardBounds::shared() {
    static CardBounds bounds;
    return bounds;
}

bool CardBounds::update(const Kit::gl::Texture3dRef& colours) {
    if (!colours)
        return false;
    GLint records = 0;
    glGetIntegeri_v(GL_SHADER_STORAGE_BUFFER_BINDING, recordsBinding, &records);
    GLint64 bytes = 0;
    if (records != 0)
        glGetNamedBufferParameteri64v(GLuint(records), GL_BUFFER_SIZE, &bytes);
    // The record count comes from the size of the bound buffer: at 2624 bytes a plant, 5248 bytes
    // give 2, and anything short of one record gives none.
    const std::size_t plants = std::size_t(bytes) / plantBytes;
    if (plants == 0)
        return false;
    // The weak pointer does not keep the atlas alive; once the atlas is gone, the bounds count as
    // stale.
    const bool same = bounds && !foundFrom.expired() && foundFrom.lock() == colours && records == recordsBuffer &&
                      bytes == recordsBytes;
    if (same)
        return true;
    const auto program = Shaders::Manager::instance().getComputeProgram(programName);
    if (!program)
        return false;
    const std::size_t views = plants * viewsAPlant;
    bounds = Kit::gl::Vbo::create(GL_SHADER_STORAGE_BUFFER, views * 4 * sizeof(float), nullptr, GL_STATIC_DRAW);

    GLint previousUnit = 0, previousTexture = 0, previousSampler = 0, previousBounds = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &previousUnit);
    glActiveTexture(GL_TEXTURE0 + atlasUnit);
    glGetIntegerv(GL_TEXTURE_BINDING_2D_ARRAY, &previousTexture);
    glGetIntegerv(GL_SAMPLER_BINDING, &previousSampler);
    glGetIntegeri_v(GL_SHADER_STORAGE_BUFFER_BINDING, binding, &previousBounds);
    glBindSampler(atlasUnit, 0);
    glBindTexture(GL_TEXTURE_2D_ARRAY, colours->getId());
    program->uniform("coloursTexture", int(atlasUnit));
    // The atlas's smaller levels are made by a pass (AtlasLevels) the
    // driver may still hold queued: it is finished before this one reads them.
    glFinish();
    {
        Kit::gl::ScopedGlslProg bound(program);
        glBindBufferBase(GL_SHADER_STORAGE_BUFFER, binding, bounds->getId());
        // Rounded up so that a last partial group still runs: 2 plants are 72 views, which take 2
        // groups of 64.
        glDispatchCompute(GLuint((views + groupSize - 1) / groupSize), 1, 1);
        // The card programs read what was written.
        glMemoryBarrier(GL_SHADER_STORAGE_BARRIER_BIT);
    }
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, binding, GLuint(previousBounds));
    // A texture binding belongs to the active unit, so this comes before the caller's unit is made
    // active again.
    glBindTexture(GL_TEXTURE_2D_ARRAY, GLuint(previousTexture));
    glBindSampler(atlasUnit, GLuint(previousSampler));
    glActiveTexture(GLenum(previousUnit));
    // Recorded only once the pass was issued, so a call that stopped for want of the program tries
    // again next time.
    ++found;
    foundFrom = colours;
    recordsBuffer = records;
    recordsBytes = bytes;
    return true;
}

void CardBounds::bind() const {
    if (bounds)
        glBindBufferBase(GL_SHADER_STORAGE_BUFFER, binding, bounds->getId());
}

} // namespace Graphics::Terrain::Biomes
