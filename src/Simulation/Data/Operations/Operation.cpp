/*
 * Runs one fragment pass that draws from rows of input layers into an output layer. A run checks
 * the layers, sends the uniforms, gathers the input textures, draws into the output's back data
 * and finally swaps the output. Because reads use front data, the output layer can also be an
 * input and is then sampled as it was before the pass.
 */
#include "Simulation/Data/Operations/Operation.h"

#include "Simulation/Data/GPUData.h"
#include "Simulation/Data/Layers/Layer.h"
#include "Simulation/Data/Operations/RectanglePass.h"
#include "Util/Assert.h"

#include <fmt/format.h>

namespace Simulation::Data::Operations {

Operation::Operation(std::vector<Input> data, Layers::Layer& output, Kit::gl::GlslProgRef program)
    : data(std::move(data)), output(&output), program(std::move(program)) {}

void Operation::setUniforms() {
    for (std::size_t i = 0; i < data.size(); ++i) {
        const Layers::Layer& layer = *data[i].layer;
        // Names count from 1 but units from 0: the first input is data1 on unit 0, with
        // data1_size, data1_resolution and data1_offset beside it.
        const std::string name = fmt::format("data{}", i + 1);
        program->uniform(name, int(i));
        program->uniform(name + "_size", layer.size);
        program->uniform(name + "_resolution", layer.resolution);
        program->uniform(name + "_offset", layer.offset);
    }
    program->uniform("output_size", output->size);
    program->uniform("output_resolution", output->resolution);
    program->uniform("output_offset", output->offset);
    program->uniform("step_count", stepCount);
}

// Guards the framebuffer access and the row indexing in run, which does neither check itself. The
// false result matters wherever the assertion lets the program go on.
bool Operation::checked() const {
    const auto target = output->getBackData();
    if (!target || !target->framebuffer) {
        DH_ASSERT(false, fmt::format("fragment pass output layer \"{}\" has no framebuffer", output->name));
        return false;
    }
    for (const Input& input : data)
        if (input.row < 0 || std::size_t(input.row) >= input.layer->rowCount()) {
            DH_ASSERT(false,
                      fmt::format("fragment pass input layer \"{}\" has no row {}", input.layer->name, input.row));
            return false;
        }
    return true;
}

void Operation::run() {
    // Returning here also skips the swap, so a refused pass leaves the output's front data as it
    // was.
    if (!checked())
        return;
    const auto target = output->getBackData();
    setUniforms();
    std::vector<Kit::gl::Texture2dRef> textures;
    textures.reserve(data.size());
    // The order must match setUniforms, which gives input i the sampler unit i.
    for (const Input& input : data)
        textures.push_back(input.layer->getGPUData()->textures[std::size_t(input.row)].texture);
    drawRectanglePass(target->framebuffer, target->size, target->colourAttachmentCount(), program, textures);
    output->swap();
}

} // namespace Simulation::Data::Operations
