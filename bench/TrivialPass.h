#pragma once

#include "Simulation/Data/Layers/Layer.h"
#include "Simulation/Data/Operations/ComputeOperation.h"

#include "Platform/Kit/gl/GlslProg.h"

#include <epoxy/gl.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>

// The reference the pass benchmarks measure against: a compute program with
// an operation's units that adds up what it reads at the cell and writes
// that to every row it writes, the cost of touching the same rows.
namespace TrivialPass {

struct ImageFormat {
    const char* qualifier;
    bool integer;
};

inline ImageFormat imageFormatOf(GLint internalFormat) {
    static const std::map<GLint, ImageFormat> formats{
        {GL_RGBA32F, {"rgba32f", false}}, {GL_RG32F, {"rg32f", false}},   {GL_R32F, {"r32f", false}},
        {GL_RGBA8, {"rgba8", false}},     {GL_RG8, {"rg8", false}},       {GL_RGBA16, {"rgba16", false}},
        {GL_RG16, {"rg16", false}},       {GL_R32UI, {"r32ui", true}},    {GL_RGBA32UI, {"rgba32ui", true}},
    };
    return formats.at(internalFormat);
}

inline Kit::gl::GlslProgRef programFor(const Simulation::Data::Operations::ComputeOperation& operation,
                                       glm::ivec2 size) {
    using Simulation::Data::Operations::Access;
    // Every read is summed before the first store: a store ahead of a read
    // would write the empty sum and leave the read as dead code.
    std::string declarations, reads = "    vec4 sum = vec4(0.0);\n", writes;
    int textureUnit = 0, imageUnit = 0;
    for (const auto& binding : operation.bindings)
        for (const auto& row : binding.rows) {
            const GLint format = binding.layer
                                     ? binding.layer->getBackData()->textures[std::size_t(row.row)].internalFormat
                                     : binding.texture->getInternalFormat();
            // Plain textures: a 2-D image read by texel, a volume written slice 0.
            const GLenum target = binding.layer ? GLenum(GL_TEXTURE_RECTANGLE) : binding.texture->getTarget();
            const ImageFormat image = imageFormatOf(format);
            const std::string prefix = image.integer ? "u" : "";
            if (row.access != Access::Write) {
                const std::string name = "in" + std::to_string(textureUnit);
                const bool plain = target == GL_TEXTURE_2D;
                declarations += "layout(binding = " + std::to_string(textureUnit++) + ") uniform " + prefix +
                                (plain ? "sampler2D " : "sampler2DRect ") + name + ";\n";
                reads += "    sum += vec4(texelFetch(" + name +
                         (plain ? ", cell % textureSize(" + name + ", 0), 0));\n" : ", cell));\n");
            }
            if (row.access != Access::Read) {
                const std::string name = "out" + std::to_string(imageUnit);
                const bool volume = target == GL_TEXTURE_3D;
                declarations += "layout(" + std::string(image.qualifier) + ", binding = " +
                                std::to_string(imageUnit++) + ") writeonly uniform " + prefix +
                                (volume ? "image3D " : "image2DRect ") + name + ";\n";
                writes += "    imageStore(" + name + (volume ? ", ivec3(cell, 0), " : ", cell, ") +
                          (image.integer ? "uvec4(sum)" : "sum") + ");\n";
            }
        }
    const std::string source = "#version 450\nlayout(local_size_x = 8, local_size_y = 8) in;\n" + declarations +
                               "void main() {\n    ivec2 cell = ivec2(gl_GlobalInvocationID.xy);\n    if (any(greaterThanEqual(cell, ivec2(" +
                               std::to_string(size.x) + ", " + std::to_string(size.y) + "))))\n        return;\n" +
                               reads + writes + "}\n";
    return Kit::gl::GlslProg::create(Kit::gl::GlslProg::Format().compute(source));
}

// Wall-clock seconds of a run, the GPU's work included.
inline double secondsOf(const std::function<void()>& run) {
    glFinish();
    const auto start = std::chrono::steady_clock::now();
    run();
    glFinish();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace TrivialPass
