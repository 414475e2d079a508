#pragma once

#include "Platform/Kit/gl/GlslProg.h"

#include <vector>

namespace Simulation::Data::Layers {
class Layer;
}

namespace Simulation::Data::Operations {

// One fragment-shader pass: a rectangle over the whole back buffer of the
// output layer, reading rows of other layers (its own front buffer among
// them) as textures; the output layer swaps afterwards, so the result is in
// front and a later pass reads it.
//
// What every fragment program of the simulation agrees to (vertex file
// "operations/default.vert"):
//  - input n (1, 2, ...) is the rectangle sampler "data<n>" on texture unit
//    n - 1, with "data<n>_size", "data<n>_resolution" and "data<n>_offset" of
//    the layer it comes from;
//  - "output_size", "output_resolution", "output_offset" of the output layer
//    and "step_count" from the operation's owner;
//  - texture coordinates are texels, so texCoord is the output cell's centre
//    and equally the same cell of every input of the output's size;
//  - fragment output n is row n of the output layer; rows it leaves
//    unwritten read 0.
class Operation {
public:
    static constexpr const char* vertexProgram = "operations/default.vert";

    struct Input {
        Layers::Layer* layer;
        int row;
    };

    // The layers must outlive the operation.
    Operation(std::vector<Input> data, Layers::Layer& output, Kit::gl::GlslProgRef program);
    virtual ~Operation() = default;

    // Subclasses with uniforms of their own call this first.
    virtual void setUniforms();
    // Draws and swaps. An output without a framebuffer, or an input row the
    // layer lacks, is reported and nothing is drawn: the draw would land in
    // whatever framebuffer is bound, the window's included.
    virtual void run();

    std::vector<Input> data;
    Layers::Layer* output;
    Kit::gl::GlslProgRef program;
    int stepCount = 0;

private:
    bool checked() const;
};

} // namespace Simulation::Data::Operations
