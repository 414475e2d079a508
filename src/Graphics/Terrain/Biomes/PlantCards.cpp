/*
 * Runs a compute pass that turns a chunk's data rows into a buffer of cards and a bit mask of
 * planted points. The update method compares the inputs with the stamps of the last successful
 * pass and calls write only when they differ. Each pass leaves a fence behind, which takePlantBits
 * polls before it reads the mask back. The pass saves the texture, sampler and storage bindings it
 * uses and puts them back, so it can run between other draws.
 */
#include "Graphics/Terrain/Biomes/PlantCards.h"

#include "Graphics/Shaders/Manager.h"
#include "Platform/Kit/gl/Scoped.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace Graphics::Terrain::Biomes {

namespace {

constexpr const char* programName = "meshes/biomes/plant_cards.glsl";
// A card as chunk_cards.glsl lays it out: a vec4 and four words.
constexpr std::size_t cardBytes = 32;
// The storage binding the pass marks the points holding a plant at.
constexpr GLuint bitsBinding = 5;
// The rows' samplers, each on the unit of its place.
constexpr const char* samplers[PlantCards::rows] = {"data1", "data2", "data3"};
// The rows take units 0 to 2, so this is unit 3.
constexpr GLuint variationsUnit = PlantCards::rows;

} // namespace

// Deleting the fence is a GL call, so the context must still be current here.
PlantCards::~PlantCards() { forgetFence(); }

// A null fence also tells takePlantBits that there is nothing to hand out.
void PlantCards::forgetFence() {
    if (bitsReady)
        glDeleteSync(bitsReady);
    bitsReady = nullptr;
}

bool PlantCards::update(const std::vector<DataTexture>& data, const Kit::gl::Texture2dRef& variations,
                        glm::ivec2 size, glm::ivec3 worldOffset, float cellsAPoint, bool mirrored) {
    // Rows beyond the first three are ignored. A refusal here leaves the earlier cards and their
    // stamps as they were.
    if (data.size() < rows || !variations || size.x <= 0 || size.y <= 0)
        return false;
    for (std::size_t row = 0; row < rows; ++row)
        if (!data[row].texture)
            return false;
    bool same = valid && mirrored == mirroredWritten && variations.get() == variationsWritten;
    // The stamp also fails once its texture has been freed, so a new texture at the same address
    // isn't taken for the old one.
    for (std::size_t row = 0; row < rows && same; ++row)
        same = RowStamp::of(data[row], size, worldOffset, cellsAPoint).same(writtenFrom[row]);
    if (same)
        return true;
    // Cleared first because write returns early when there is no program. The flag then stays
    // false and the next update tries again.
    valid = false;
    write(data, variations, size, worldOffset, cellsAPoint, mirrored);
    if (!valid)
        return false;
    // Stamped only after a successful pass, so a failed one is never mistaken for current cards.
    for (std::size_t row = 0; row < rows; ++row)
        writtenFrom[row] = RowStamp::of(data[row], size, worldOffset, cellsAPoint);
    mirroredWritten = mirrored;
    variationsWritten = variations.get();
    return true;
}

void PlantCards::write(const std::vector<DataTexture>& data, const Kit::gl::Texture2dRef& variations,
                       glm::ivec2 size, glm::ivec3 worldOffset, float cellsAPoint, bool mirrored) {
    const auto program = Shaders::Manager::instance().getComputeProgram(programName);
    if (!program)
        return;
    const std::size_t points = std::size_t(size.x) * std::size_t(size.y);
    // Buffers are kept while the point count stays the same. A 128 by 128 chunk needs 16384 cards,
    // or 524288 bytes.
    if (!cards || cards->getSize() != points * cardBytes)
        cards = Kit::gl::Vbo::create(GL_SHADER_STORAGE_BUFFER, points * cardBytes, nullptr, GL_STATIC_DRAW);
    // One bit per point, rounded up to whole words: 100 points take 4 words, with 28 bits to
    // spare.
    const std::size_t words = (points + 31) / 32;
    if (!plantBits || plantBits->getSize() != words * sizeof(std::uint32_t))
        plantBits = Kit::gl::Vbo::create(GL_SHADER_STORAGE_BUFFER, words * sizeof(std::uint32_t), nullptr,
                                         GL_STREAM_READ);
    // A new buffer has undefined contents and a reused one still holds the last marks, so every
    // word is zeroed before the pass.
    const GLuint zero = 0;
    glClearNamedBufferData(plantBits->getId(), GL_R32UI, GL_RED_INTEGER, GL_UNSIGNED_INT, &zero);

    GLint previousUnit = 0, previousCards = 0, previousBits = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &previousUnit);
    glGetIntegeri_v(GL_SHADER_STORAGE_BUFFER_BINDING, binding, &previousCards);
    glGetIntegeri_v(GL_SHADER_STORAGE_BUFFER_BINDING, bitsBinding, &previousBits);
    GLint previousTextures[rows] = {}, previousSamplers[rows] = {};
    for (std::size_t row = 0; row < rows; ++row) {
        const auto& texture = *data[row].texture;
        // The queries and glBindTexture act on the active unit, so it must be switched first.
        // glBindSampler names its unit itself.
        glActiveTexture(GLenum(GL_TEXTURE0 + row));
        glGetIntegerv(GL_TEXTURE_BINDING_RECTANGLE, &previousTextures[row]);
        // A sampler object left on the unit would stand in for the row's state.
        glGetIntegerv(GL_SAMPLER_BINDING, &previousSamplers[row]);
        glBindSampler(GLuint(row), 0);
        glBindTexture(texture.getTarget(), texture.getId());
        // The sampler's name is also the prefix of the row's other uniforms, such as "data1_size"
        // for the first.
        const std::string name = samplers[row];
        program->uniform(name, int(row));
        program->uniform(name + "_size", data[row].size);
        program->uniform(name + "_resolution", int(data[row].resolution));
        program->uniform(name + "_offset", data[row].offset);
    }
    // The variations on the unit after the rows.
    GLint previousVariations = 0, previousVariationsSampler = 0;
    glActiveTexture(GLenum(GL_TEXTURE0 + variationsUnit));
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousVariations);
    glGetIntegerv(GL_SAMPLER_BINDING, &previousVariationsSampler);
    glBindSampler(variationsUnit, 0);
    glBindTexture(GL_TEXTURE_2D, variations->getId());
    program->uniform("atlasTexture", int(variationsUnit));
    program->uniform("worldOffset", worldOffset);
    program->uniform("fResolution", cellsAPoint);
    program->uniform("chunkPoints", size);
    program->uniform("mirrorOffset", mirrored);
    {
        Kit::gl::ScopedGlslProg bound(program);
        glBindBufferBase(GL_SHADER_STORAGE_BUFFER, binding, cards->getId());
        glBindBufferBase(GL_SHADER_STORAGE_BUFFER, bitsBinding, plantBits->getId());
        // Group counts round up so that edge points are covered: a 100 by 60 chunk takes 13 by 8
        // groups.
        glDispatchCompute(GLuint((size.x + 7) / 8), GLuint((size.y + 7) / 8), 1);
        // The plant programs read the cards, and the marks are read back.
        glMemoryBarrier(GL_SHADER_STORAGE_BARRIER_BIT | GL_BUFFER_UPDATE_BARRIER_BIT);
    }
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, binding, GLuint(previousCards));
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, bitsBinding, GLuint(previousBits));
    for (std::size_t row = 0; row < rows; ++row) {
        glActiveTexture(GLenum(GL_TEXTURE0 + row));
        glBindTexture(data[row].texture->getTarget(), 0);
        glBindTexture(GL_TEXTURE_RECTANGLE, GLuint(previousTextures[row]));
        glBindSampler(GLuint(row), GLuint(previousSamplers[row]));
    }
    glActiveTexture(GLenum(GL_TEXTURE0 + variationsUnit));
    glBindTexture(GL_TEXTURE_2D, GLuint(previousVariations));
    glBindSampler(variationsUnit, GLuint(previousVariationsSampler));
    glActiveTexture(GLenum(previousUnit));
    // Marks not yet taken are dropped here, since the pass has overwritten their buffer. The new
    // fence comes after the dispatch and so signals only when that work is done.
    forgetFence();
    bitsReady = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    valid = true;
    ++written;
}

// With no cards made yet, the binding is left as it was.
void PlantCards::bind() const {
    if (cards)
        glBindBufferBase(GL_SHADER_STORAGE_BUFFER, binding, cards->getId());
}

std::optional<std::vector<std::uint32_t>> PlantCards::takePlantBits() {
    if (!bitsReady || !plantBits)
        return std::nullopt;
    // A zero timeout only asks and never waits. On any other result the fence is kept, and the
    // caller can ask again later.
    const GLenum state = glClientWaitSync(bitsReady, 0, 0);
    if (state != GL_ALREADY_SIGNALED && state != GL_CONDITION_SATISFIED)
        return std::nullopt;
    // Dropping the fence is what makes each set of marks come out only once.
    forgetFence();
    // Sized in whole words, so the last word may hold spare bits past the chunk's final point.
    std::vector<std::uint32_t> bits(plantBits->getSize() / sizeof(std::uint32_t));
    plantBits->getBufferSubData(0, bits.size() * sizeof(std::uint32_t), bits.data());
    return bits;
}

} // namespace Graphics::Terrain::Biomes
