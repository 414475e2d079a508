#include "Graphics/Terrain/WaterMeshWetness.h"

#include "Graphics/Shaders/Manager.h"
#include "Platform/Kit/gl/Scoped.h"

#include <epoxy/gl.h>
#include <glm/common.hpp>

#include <cstddef>

namespace Graphics::Terrain {

namespace {

// The storage binding the marking program writes through, and the texture
// unit it reads the water at; both are put back as they were.
constexpr GLuint storageBinding = 0;
constexpr GLuint waterUnit = 0;

// The water texel holding a world cell, as the water mesh finds it: a
// positive code is that many cells a texel, a negative one that many texels
// a cell.
int texelOf(int cell, int resolution, bool last) {
    if (resolution > 1)
        return cell >= 0 ? cell / resolution : -((-cell + resolution - 1) / resolution);
    if (resolution < -1)
        return cell * -resolution + (last ? -resolution - 1 : 0);
    return cell;
}

} // namespace

WaterMeshWetness::~WaterMeshWetness() { release(); }

void WaterMeshWetness::release() {
    if (fence)
        glDeleteSync(fence);
    fence = nullptr;
    if (buffer) {
        glUnmapNamedBuffer(buffer);
        glDeleteBuffers(1, &buffer);
    }
    buffer = 0;
    mapped = nullptr;
    bufferBlocks = glm::ivec2(0);
}

void WaterMeshWetness::update(const DataTexture& water) {
    if (fence) {
        // A poll, never a wait: an answer not yet written is taken next frame.
        const GLenum state = glClientWaitSync(fence, 0, 0);
        if (state != GL_ALREADY_SIGNALED && state != GL_CONDITION_SATISFIED)
            return;
        takeAnswer();
    }
    if (water.texture)
        ask(water);
}

void WaterMeshWetness::takeAnswer() {
    glDeleteSync(fence);
    fence = nullptr;
    const std::size_t count = std::size_t(askedBlocks.x) * std::size_t(askedBlocks.y);
    wet.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        wet[i] = mapped[i] != 0 ? 1 : 0;
    answerBlocks = askedBlocks;
    answerResolution = askedResolution;
    answered = true;
}

void WaterMeshWetness::allocate(glm::ivec2 blocks) {
    release();
    const GLsizeiptr bytes = GLsizeiptr(blocks.x) * blocks.y * GLsizeiptr(sizeof(std::uint32_t));
    const GLbitfield flags = GL_MAP_READ_BIT | GL_MAP_PERSISTENT_BIT | GL_MAP_COHERENT_BIT;
    glCreateBuffers(1, &buffer);
    glNamedBufferStorage(buffer, bytes, nullptr, flags);
    mapped = static_cast<const std::uint32_t*>(glMapNamedBufferRange(buffer, 0, bytes, flags));
    bufferBlocks = blocks;
    if (!mapped)
        release();
}

void WaterMeshWetness::ask(const DataTexture& water) {
    const glm::ivec2 size = water.size;
    if (size.x <= 0 || size.y <= 0)
        return;
    const glm::ivec2 blocks = (size + blockTexels - 1) / blockTexels;
    if (blocks != bufferBlocks)
        allocate(blocks);
    if (!buffer)
        return;
    const auto program = Shaders::Manager::instance().getComputeProgram("meshes/water_wetness.glsl");
    if (!program)
        return;

    GLint previousTexture = 0, previousUnit = 0, previousStorage = 0, previousSampler = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &previousUnit);
    glActiveTexture(GL_TEXTURE0 + waterUnit);
    glGetIntegerv(GL_TEXTURE_BINDING_RECTANGLE, &previousTexture);
    // A sampler object left on the unit (the reductions bind their own)
    // would stand in for the texture's state; the marks read it bare.
    glGetIntegerv(GL_SAMPLER_BINDING, &previousSampler);
    glBindSampler(waterUnit, 0);
    glGetIntegeri_v(GL_SHADER_STORAGE_BUFFER_BINDING, storageBinding, &previousStorage);

    program->uniform("water", int(waterUnit));
    program->uniform("water_size", size);
    program->uniform("blockTexels", blockTexels);
    program->uniform("blocks", blocks);
    {
        Kit::gl::ScopedGlslProg bound(program);
        glBindTexture(water.texture->getTarget(), water.texture->getId());
        glBindBufferBase(GL_SHADER_STORAGE_BUFFER, storageBinding, buffer);
        glDispatchCompute(GLuint((blocks.x + 7) / 8), GLuint((blocks.y + 7) / 8), 1);
        // The marks are read through the mapping once the fence has passed.
        glMemoryBarrier(GL_CLIENT_MAPPED_BUFFER_BARRIER_BIT);
    }
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, storageBinding, GLuint(previousStorage));
    glBindTexture(GL_TEXTURE_RECTANGLE, GLuint(previousTexture));
    glBindSampler(waterUnit, GLuint(previousSampler));
    glActiveTexture(GLenum(previousUnit));

    fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // Sent now, so that the GPU works on it while the frame is built.
    glFlush();
    askedBlocks = blocks;
    askedResolution = water.resolution == 0 ? 1 : water.resolution;
}

bool WaterMeshWetness::mayHoldWater(glm::ivec2 first, glm::ivec2 last) const {
    if (!answered || answerBlocks.x <= 0 || answerBlocks.y <= 0)
        return true;
    const glm::ivec2 low{texelOf(first.x, answerResolution, false), texelOf(first.y, answerResolution, false)};
    const glm::ivec2 high{texelOf(last.x, answerResolution, true), texelOf(last.y, answerResolution, true)};
    // Past the map's first edge there is no water.
    if (high.x < 0 || high.y < 0)
        return false;
    const glm::ivec2 lowBlock = glm::max(low, glm::ivec2(0)) / blockTexels;
    const glm::ivec2 highBlock = glm::min(high / blockTexels, answerBlocks - 1);
    for (int y = lowBlock.y; y <= highBlock.y; ++y)
        for (int x = lowBlock.x; x <= highBlock.x; ++x)
            if (wet[std::size_t(y) * std::size_t(answerBlocks.x) + std::size_t(x)] != 0)
                return true;
    return false;
}

} // namespace Graphics::Terrain
