#include "Graphics/Terrain/BlockMarks.h"

#include "Graphics/Shaders/Manager.h"
#include "Platform/Kit/gl/Scoped.h"

#include <epoxy/gl.h>
#include <glm/common.hpp>

#include <algorithm>
#include <cstddef>
#include <utility>

namespace Graphics::Terrain {

namespace {

// The storage binding the marking program writes through, and the texture
// unit it reads the row at; both are put back as they were.
constexpr GLuint storageBinding = 0;
constexpr GLuint rowUnit = 0;

// The row texel holding a world cell, as the layers' meshes find it: a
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

BlockMarks::BlockMarks(std::string program) : programName(std::move(program)) {}

BlockMarks::~BlockMarks() { release(); }

void BlockMarks::release() {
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

void BlockMarks::forget() {
    if (fence)
        glDeleteSync(fence);
    fence = nullptr;
    answered = false;
    ++versions;
    restingFrames = 0;
}

bool BlockMarks::Stamp::same(const Stamp& other) const {
    return texture == other.texture && !textureAlive.expired() && !other.textureAlive.expired() &&
           size == other.size && resolution == other.resolution && writes == other.writes;
}

BlockMarks::Stamp BlockMarks::stampOf(const DataTexture& row, std::uint64_t rowWrites) {
    Stamp stamp;
    stamp.texture = row.texture.get();
    stamp.textureAlive = row.texture;
    stamp.size = row.size;
    stamp.resolution = row.resolution;
    stamp.writes = rowWrites;
    return stamp;
}

void BlockMarks::update(const DataTexture& row, std::uint64_t rowWrites) {
    if (fence) {
        // A poll, never a wait: an answer not yet written is taken next frame.
        const GLenum state = glClientWaitSync(fence, 0, 0);
        if (state != GL_ALREADY_SIGNALED && state != GL_CONDITION_SATISFIED)
            return;
        takeAnswer();
        // Marks on every block leave nothing out, so a later answer can only
        // leave out more: on a world wet all over, marking every frame would
        // cost a pass over the whole row for nothing.
        if (std::all_of(marks.begin(), marks.end(), [](std::uint8_t mark) { return mark != 0; }))
            restingFrames = restAfterFullAnswer;
    }
    if (restingFrames > 0) {
        --restingFrames;
        return;
    }
    if (!row.texture)
        return;
    Stamp now = stampOf(row, rowWrites);
    // The marks in hand are the row's as it stands.
    if (answered && now.same(answerStamp))
        return;
    ask(row, std::move(now));
}

void BlockMarks::takeAnswer() {
    glDeleteSync(fence);
    fence = nullptr;
    const std::size_t count = std::size_t(askedBlocks.x) * std::size_t(askedBlocks.y);
    marks.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        marks[i] = mapped[i] != 0 ? 1 : 0;
    answerBlocks = askedBlocks;
    answerResolution = askedResolution;
    answerStamp = askedStamp;
    answered = true;
    ++versions;
}

void BlockMarks::allocate(glm::ivec2 blocks) {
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

void BlockMarks::ask(const DataTexture& row, Stamp stamp) {
    const glm::ivec2 size = row.size;
    if (size.x <= 0 || size.y <= 0)
        return;
    const glm::ivec2 blocks = (size + blockTexels - 1) / blockTexels;
    if (blocks != bufferBlocks)
        allocate(blocks);
    if (!buffer)
        return;
    const auto program = Shaders::Manager::instance().getComputeProgram(programName);
    if (!program)
        return;

    GLint previousTexture = 0, previousUnit = 0, previousStorage = 0, previousSampler = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &previousUnit);
    glActiveTexture(GL_TEXTURE0 + rowUnit);
    glGetIntegerv(GL_TEXTURE_BINDING_RECTANGLE, &previousTexture);
    // A sampler object left on the unit (the reductions bind their own)
    // would stand in for the texture's state; the marks read it bare.
    glGetIntegerv(GL_SAMPLER_BINDING, &previousSampler);
    glBindSampler(rowUnit, 0);
    glGetIntegeri_v(GL_SHADER_STORAGE_BUFFER_BINDING, storageBinding, &previousStorage);

    program->uniform("row", int(rowUnit));
    program->uniform("row_size", size);
    program->uniform("blockTexels", blockTexels);
    program->uniform("blocks", blocks);
    {
        Kit::gl::ScopedGlslProg bound(program);
        glBindTexture(row.texture->getTarget(), row.texture->getId());
        glBindBufferBase(GL_SHADER_STORAGE_BUFFER, storageBinding, buffer);
        glDispatchCompute(GLuint((blocks.x + 7) / 8), GLuint((blocks.y + 7) / 8), 1);
        // The marks are read through the mapping once the fence has passed.
        glMemoryBarrier(GL_CLIENT_MAPPED_BUFFER_BARRIER_BIT);
    }
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, storageBinding, GLuint(previousStorage));
    glBindTexture(GL_TEXTURE_RECTANGLE, GLuint(previousTexture));
    glBindSampler(rowUnit, GLuint(previousSampler));
    glActiveTexture(GLenum(previousUnit));

    fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // Sent now, so that the GPU works on it while the frame is built.
    glFlush();
    askedBlocks = blocks;
    askedResolution = row.resolution == 0 ? 1 : row.resolution;
    askedStamp = std::move(stamp);
    ++asks;
}

bool BlockMarks::mayShowAround(glm::ivec2 position, glm::ivec2 size) const {
    return mayShow(position - 1, position + glm::max(size, glm::ivec2(1)));
}

bool BlockMarks::mayShow(glm::ivec2 first, glm::ivec2 last) const {
    if (!answered || answerBlocks.x <= 0 || answerBlocks.y <= 0)
        return true;
    const glm::ivec2 low{texelOf(first.x, answerResolution, false), texelOf(first.y, answerResolution, false)};
    const glm::ivec2 high{texelOf(last.x, answerResolution, true), texelOf(last.y, answerResolution, true)};
    // Past the map's first edge there is nothing.
    if (high.x < 0 || high.y < 0)
        return false;
    const glm::ivec2 lowBlock = glm::max(low, glm::ivec2(0)) / blockTexels;
    const glm::ivec2 highBlock = glm::min(high / blockTexels, answerBlocks - 1);
    for (int y = lowBlock.y; y <= highBlock.y; ++y)
        for (int x = lowBlock.x; x <= highBlock.x; ++x)
            if (marks[std::size_t(y) * std::size_t(answerBlocks.x) + std::size_t(x)] != 0)
                return true;
    return false;
}

} // namespace Graphics::Terrain
