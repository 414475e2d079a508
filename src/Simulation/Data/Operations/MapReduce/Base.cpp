/*
 * Runs a map, reduce and copy chain of fragment passes that boils input rows down to one cell. The
 * first run builds one float level per chain size, and later runs reuse them. Each pass draws into
 * the next level from the one before, and the last level is copied into the target's back data.
 * The target is not swapped here, so that is left to the caller. Subclasses choose the map and
 * reduce programs and add uniforms through the virtual setUniforms.
 */
#include "Simulation/Data/Operations/MapReduce/Base.h"

#include "Graphics/NearestSampler.h"
#include "Simulation/Data/GPUData.h"
#include "Simulation/Data/Layers/Layer.h"
#include "Simulation/Data/Operations/RectanglePass.h"
#include "Simulation/Data/Operations/RenderPrograms.h"
#include "Util/Assert.h"

#include <epoxy/gl.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>

namespace Simulation::Data::Operations::MapReduce {

namespace {

constexpr std::array<const char*, 4> textureNames{"texture1", "texture2", "texture3", "texture4"};

// Each level keeps its partial results as 32-bit floats whatever the rows
// hold, so a sum of bytes is not clipped to 1 on the way down.
Kit::gl::TextureFormat levelFormat() {
    Kit::gl::TextureFormat format;
    // Samples outside a level read as zero through the black, transparent border.
    format.target(GL_TEXTURE_RECTANGLE)
        .internalFormat(GL_R32F)
        .wrap(GL_CLAMP_TO_BORDER)
        .borderColor(glm::vec4(0.0f))
        .minFilter(GL_NEAREST)
        .magFilter(GL_NEAREST);
    return format;
}

} // namespace


Base::Base(std::vector<Input> inputs, std::shared_ptr<Layers::Layer> target, Kit::gl::GlslProgRef mapProgram,
           Kit::gl::GlslProgRef reduceProgram, bool usingSubset, glm::ivec2 subsetStart, glm::ivec2 subsetEnd)
    : inputs(std::move(inputs)), target(std::move(target)), mapProgram(std::move(mapProgram)),
      reduceProgram(std::move(reduceProgram)), usingSubset(usingSubset), subsetStart(subsetStart),
      subsetEnd(subsetEnd) {
    // Uses the member because the parameter has been moved from: its size would be 0 and would
    // pick the single-input copy program.
    copyProgram = getProgram("operations/default.vert", copyProgramName(this->inputs.size()));
}

// Defined here, where GPUData and NearestSampler are complete types; the header only declares
// them, and the unique_ptr members need the full types to delete them.
Base::~Base() = default;

Kit::gl::GlslProgRef Base::getProgram(const std::string& vertex, const std::string& fragment) {
    return getRenderProgram(vertex, fragment);
}

std::string Base::copyProgramName(std::size_t inputCount) {
    if (inputCount >= 2 && inputCount <= 4)
        return fmt::format("map_reduce/copyx{}.frag", inputCount);
    return "map_reduce/copy.frag";
}

// Integer division drops an odd remainder and each side stops at 1: 5 x 3 gives 5 x 3, 2 x 1, 1 x
// 1. A 1 x 1 layer gives a single level, so run does no reduce pass.
std::vector<glm::ivec2> Base::chainSizes(glm::ivec2 size) {
    std::vector<glm::ivec2> sizes{size};
    while (sizes.back().x > 1 || sizes.back().y > 1)
        sizes.push_back({std::max(1, sizes.back().x / SCALE_FACTOR), std::max(1, sizes.back().y / SCALE_FACTOR)});
    return sizes;
}

void Base::setUniforms() {
    mapProgram->uniform("usingSubset", usingSubset);
    mapProgram->uniform("subsetStart", subsetStart);
    mapProgram->uniform("subsetEnd", subsetEnd);
}

// Called from run rather than the constructor, where the virtual setUniforms would not yet reach a
// subclass's override. The levels take the first input's size as it is now and are not rebuilt
// afterwards.
void Base::buildChain() {
    // Leaves `buffers` empty, which run reports and then returns on.
    if (inputs.empty() || !inputs.front().first)
        return;
    reduceProgram->uniform("SCALE_FACTOR", SCALE_FACTOR);
    setUniforms();
    const std::vector<Kit::gl::TextureFormat> formats(inputs.size(), levelFormat());
    for (const glm::ivec2 size : chainSizes(inputs.front().first->size)) {
        auto level = std::make_unique<GPUData>(size, 1, formats, true);
        // Every level needs its framebuffer, or a pass would draw into
        // whatever is bound, the window included.
        if (!level->framebuffer)
            level->createFramebuffer(formats.front());
        buffers.push_back(std::move(level));
    }
    nearestSampler = std::make_unique<Graphics::NearestSampler>();
}

std::vector<Kit::gl::Texture2dRef> Base::levelTextures(const GPUData& level) const {
    std::vector<Kit::gl::Texture2dRef> textures;
    for (const auto& slot : level.textures)
        textures.push_back(slot.texture);
    return textures;
}

void Base::run() {
    if (buffers.empty())
        buildChain();
    // Sent again on each run, so a subclass field such as attributeOffset can change between runs
    // without a new chain.
    reduceProgram->uniform("SCALE_FACTOR", SCALE_FACTOR);
    setUniforms();
    DH_ASSERT(!buffers.empty(), "No buffers generated");
    if (buffers.empty())
        return;

    // Sources are looked up on each run because a swap changes which data is in front. All rows
    // are checked before the first draw, so a bad one leaves the target untouched.
    std::vector<Kit::gl::Texture2dRef> sources;
    for (const auto& [layer, row] : inputs) {
        const auto data = layer->getGPUData();
        if (row < 0 || std::size_t(row) >= data->textures.size()) {
            DH_ASSERT(false, "map-reduce input row out of range");
            return;
        }
        sources.push_back(data->textures[std::size_t(row)].texture);
    }
    // The map pass samples its inputs nearest whatever filter their layers
    // use, through the sampler bound over the inputs' own parameters.
    for (std::size_t unit = 0; unit < sources.size(); ++unit)
        glBindSampler(GLuint(unit), nearestSampler->id());
    drawPass(mapProgram, sources, *buffers.front());
    // A bound sampler overrides the parameters of whatever texture is on its unit, so leaving it
    // would affect later passes. Sampler 0 gives the textures their own filtering back.
    for (std::size_t unit = 0; unit < sources.size(); ++unit)
        glBindSampler(GLuint(unit), 0);
    // Level i is drawn from level i - 1, so no pass reads the level it writes. For a 5 x 3 input
    // this loop runs twice, and the last level holds the 1 x 1 result.
    for (std::size_t i = 1; i < buffers.size(); ++i) {
        const auto textures = levelTextures(*buffers[i - 1]);
        bindLevelImages(textures);
        drawPass(reduceProgram, textures, *buffers[i]);
    }
    bindLevelImages({});

    const auto destination = target->getBackData();
    DH_ASSERT(destination && destination->framebuffer, "map-reduce target without a framebuffer");
    if (destination && destination->framebuffer)
        drawPass(copyProgram, levelTextures(*buffers.back()), *destination);
}

void Base::bindLevelImages(const std::vector<Kit::gl::Texture2dRef>& textures) const {
    // Loops over the inputs, not the textures passed, so an empty list clears every unit an
    // earlier call filled.
    for (std::size_t unit = 0; unit < inputs.size(); ++unit) {
        if (unit < textures.size())
            textures[unit]->bindImage(GLuint(unit), GL_READ_ONLY);
        else
            glBindImageTexture(GLuint(unit), 0, 0, GL_FALSE, 0, GL_READ_ONLY, GL_R32F);
    }
}

void Base::drawPass(const Kit::gl::GlslProgRef& program, const std::vector<Kit::gl::Texture2dRef>& textures,
                    GPUData& destination) const {
    // The sampler names map to units 0 to 3 in the order of `textures`, which is the order of the
    // inputs.
    for (std::size_t unit = 0; unit < textureNames.size(); ++unit)
        program->uniform(textureNames[unit], int(unit));
    drawRectanglePass(destination.framebuffer, destination.size, destination.colourAttachmentCount(), program,
                      textures);
}

} // namespace Simulation::Data::Operations::MapReduce
