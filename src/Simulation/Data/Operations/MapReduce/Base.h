#pragma once

#include "Platform/Kit/gl/GlslProg.h"
#include "Platform/Kit/gl/Texture2d.h"

#include <glm/vec2.hpp>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Graphics {
class NearestSampler;
}

namespace Simulation::Data {
struct GPUData;
}

namespace Simulation::Data::Layers {
class Layer;
}

namespace Simulation::Data::Operations::MapReduce {

// Reduces one to four rows of a layer to one cell on the GPU: a map pass into
// a full-size level, reduce passes halving it down to 1 x 1, and a copy pass
// into the target layer's back buffer. Every level is a float texture per
// input, so sums of 8- and 16-bit rows do not saturate. Main thread only.
class Base {
public:
    using Input = std::pair<std::shared_ptr<Layers::Layer>, int>;

    static constexpr int SCALE_FACTOR = 2;

    Base(std::vector<Input> inputs, std::shared_ptr<Layers::Layer> target, Kit::gl::GlslProgRef mapProgram,
         Kit::gl::GlslProgRef reduceProgram, bool usingSubset, glm::ivec2 subsetStart, glm::ivec2 subsetEnd);
    virtual ~Base();

    virtual void setUniforms();
    virtual void run();

    // The copy program's fragment file for a number of inputs.
    static std::string copyProgramName(std::size_t inputCount);
    // The level sizes from a layer's size down to 1 x 1.
    static std::vector<glm::ivec2> chainSizes(glm::ivec2 size);
    // A render program of the shader manager, by vertex and fragment file.
    static Kit::gl::GlslProgRef getProgram(const std::string& vertex, const std::string& fragment);

    const std::vector<std::unique_ptr<GPUData>>& getBuffers() const { return buffers; }
    const Kit::gl::GlslProgRef& getMapProgram() const { return mapProgram; }
    const Kit::gl::GlslProgRef& getReduceProgram() const { return reduceProgram; }
    const Kit::gl::GlslProgRef& getCopyProgram() const { return copyProgram; }

protected:
    std::vector<Input> inputs;
    std::shared_ptr<Layers::Layer> target;
    Kit::gl::GlslProgRef mapProgram;
    Kit::gl::GlslProgRef reduceProgram;
    Kit::gl::GlslProgRef copyProgram;
    std::vector<std::unique_ptr<GPUData>> buffers;
    bool usingSubset;
    glm::ivec2 subsetStart;
    glm::ivec2 subsetEnd;

private:
    std::unique_ptr<Graphics::NearestSampler> nearestSampler;

    void buildChain();
    std::vector<Kit::gl::Texture2dRef> levelTextures(const GPUData& level) const;
    // The reduce program loads the previous level through read-only images
    // on units 0, 1, ...; none leaves the units empty again.
    void bindLevelImages(const std::vector<Kit::gl::Texture2dRef>& textures) const;
    void drawPass(const Kit::gl::GlslProgRef& program, const std::vector<Kit::gl::Texture2dRef>& textures,
                  GPUData& destination) const;
};

} // namespace Simulation::Data::Operations::MapReduce
