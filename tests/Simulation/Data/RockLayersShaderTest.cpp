/*
 * Runs small compute shaders over rock-layer codes and compares their answers with the CPU's
 * functions. Each test writes its shader into a temporary folder, adds that folder to the assets,
 * gets the program, dispatches it and reads a storage buffer back. The folder must be added before
 * the program is asked for, and a barrier must stand between dispatch and readback. The first test
 * compares chosen values field by field, the second the presence rule for each 16-bit code.
 */
#include "Graphics/Shaders/Manager.h"
#include "Platform/Kit/Assets.h"
#include "Simulation/Data/Layers/RockProperties.h"
#include "Support/GLTest.h"
#include "Support/TempFolder.h"

#include <epoxy/gl.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <vector>

using Simulation::Data::Layers::RockLayer;
using Simulation::Data::Layers::RockProperties;

namespace {

// The passes decode the rock-layer words on the GPU; they must read them as
// the CPU packing writes them, the full-depth column included.
class RockLayersShaderTest : public GLTest {};

// Matches the shader's struct under std430: four 4-byte members, 16 bytes an element. The flag is
// a 32-bit integer because a C++ bool would not fill the shader's uint.
struct Input {
    std::int32_t type;
    float depth;
    std::uint32_t flag;
    std::uint32_t code;
};

// Five 4-byte members make a stride of 20 on both sides; std430 does not round it up to a multiple
// of 16 as std140 would.
struct Output {
    std::uint32_t encoded;
    std::int32_t type;
    float depth;
    std::uint32_t flag;
    std::uint32_t valid;
};

TEST_F(RockLayersShaderTest, TheShadersReadAndWriteTheCodesAsTheGameDoes) {
    TempFolder assets;
    std::filesystem::create_directories(assets / "shaders/operations/tests");
    // The stream is a temporary, flushed and closed at the end of this statement, so the file is
    // complete before the program is loaded.
    std::ofstream(assets / "shaders/operations/tests/rock_layers_check.glsl") << R"(#version 450
layout(local_size_x = 1) in;
#include "operations/rock_layers.glsl"
struct Input { int type; float depth; uint flag; uint code; };
struct Output { uint encoded; int type; float depth; uint flag; uint valid; };
layout(std430, binding = 0) readonly buffer Inputs { Input inputs[]; };
layout(std430, binding = 1) writeonly buffer Outputs { Output outputs[]; };
void main() {
    Input given = inputs[gl_GlobalInvocationID.x];
    RockLayer layer = decodeRockLayer(given.code);
    outputs[gl_GlobalInvocationID.x] = Output(encodeRockLayer(given.type, given.depth, given.flag != 0u),
        layer.type, layer.depth, layer.flag ? 1u : 0u, layer.valid ? 1u : 0u);
}
)";
    Kit::Assets::addDirectory(assets.path());

    const float infinity = std::numeric_limits<float>::infinity();
    // Each entry is two separate cases: type, depth and flag go to the encoder, the code to the
    // decoder, and they need not describe the same layer. Negative, infinite and NaN depths must
    // come out alike in C++ and GLSL.
    const std::vector<Input> inputs{
        {3, 200.0f, 0, 0x4C32},   {1, 4096.0f, 1, 0xC7FF},  {1, 4092.0f, 0, 0x47FF},  {2, 20000.0f, 0, 0x4BFE},
        {0, 7.9f, 1, 0xC420},     {20, -3.0f, 0, 0xC820},    {-1, -infinity, 1, 0x0000}, {14, std::nanf(""), 0, 0x3FFF},
        {2, infinity, 0, 0xF801}, {1, 0.0f, 1, 0xC400}, // the saved default code
    };
    const auto program = Graphics::Shaders::Manager::instance().getComputeProgram("operations/tests/rock_layers_check.glsl");

    GLuint buffers[2];
    glCreateBuffers(2, buffers);
    glNamedBufferData(buffers[0], GLsizeiptr(inputs.size() * sizeof(Input)), inputs.data(), GL_STATIC_DRAW);
    glNamedBufferData(buffers[1], GLsizeiptr(inputs.size() * sizeof(Output)), nullptr, GL_DYNAMIC_READ);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, buffers[0]);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 1, buffers[1]);
    program->bind();
    // One group for each entry with a local size of 1, so gl_GlobalInvocationID.x is the entry's
    // index.
    glDispatchCompute(GLuint(inputs.size()), 1, 1);
    glMemoryBarrier(GL_BUFFER_UPDATE_BARRIER_BIT);
    std::vector<Output> outputs(inputs.size());
    glGetNamedBufferSubData(buffers[1], 0, GLsizeiptr(outputs.size() * sizeof(Output)), outputs.data());
    glDeleteBuffers(2, buffers);
    glUseProgram(0);

    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const Input& given = inputs[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(outputs[i].encoded, RockProperties::encodeLayer(RockLayer{given.type, given.depth, given.flag != 0}));
        const bool valid = (given.code & RockProperties::validBit) != 0;
        EXPECT_EQ(outputs[i].valid != 0, valid);
        // Without the valid bit only the bit itself has to agree; the other decoded fields are
        // left out of the comparison.
        if (!valid)
            continue;
        const RockLayer decoded = RockProperties::decodeLayer(std::uint16_t(given.code));
        EXPECT_EQ(outputs[i].type, decoded.type);
        EXPECT_EQ(outputs[i].depth, decoded.depth);
        EXPECT_EQ(outputs[i].flag != 0, decoded.flag);
    }
}

// Which codes hold a layer is one rule for the passes, the rock depths and
// the exports: every one of the 65536 codes is read alike on both sides.
TEST_F(RockLayersShaderTest, EveryCodeHoldsALayerOnBothSidesAlike) {
    TempFolder assets;
    std::filesystem::create_directories(assets / "shaders/operations/tests");
    // Bit 0 is the answer of rockCodeHoldsLayer and bit 1 the decoder's present field, so 3 or 0
    // means the two agree and 1 or 2 that they differ.
    std::ofstream(assets / "shaders/operations/tests/rock_presence_check.glsl") << R"(#version 450
layout(local_size_x = 64) in;
#include "operations/rock_layers.glsl"
layout(std430, binding = 0) writeonly buffer Outputs { uint outputs[]; };
void main() {
    uint code = gl_GlobalInvocationID.x;
    RockLayer layer = decodeRockLayer(code);
    outputs[code] = (rockCodeHoldsLayer(code) ? 1u : 0u) | (layer.present ? 2u : 0u);
}
)";
    Kit::Assets::addDirectory(assets.path());
    const auto program =
        Graphics::Shaders::Manager::instance().getComputeProgram("operations/tests/rock_presence_check.glsl");
    constexpr std::size_t codes = 65536;
    GLuint buffer;
    glCreateBuffers(1, &buffer);
    glNamedBufferData(buffer, GLsizeiptr(codes * sizeof(std::uint32_t)), nullptr, GL_DYNAMIC_READ);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, buffer);
    program->bind();
    // 1024 groups of 64 reach each code from 0 to 65535 exactly once.
    glDispatchCompute(GLuint(codes / 64), 1, 1);
    glMemoryBarrier(GL_BUFFER_UPDATE_BARRIER_BIT);
    std::vector<std::uint32_t> outputs(codes);
    glGetNamedBufferSubData(buffer, 0, GLsizeiptr(codes * sizeof(std::uint32_t)), outputs.data());
    glDeleteBuffers(1, &buffer);
    glUseProgram(0);

    // Counts the codes the CPU says hold a layer. The expected total is 32768 valid codes less one
    // in 1024, the 32 without a depth: 32736.
    std::size_t held = 0;
    for (std::size_t code = 0; code < codes; ++code) {
        const bool holds = Simulation::Data::Layers::Layout::Rock::holdsLayer(std::uint16_t(code));
        held += holds ? 1 : 0;
        ASSERT_EQ(outputs[code], holds ? 3u : 0u) << std::hex << code;
    }
    // The valid half of the codes less those without a depth.
    EXPECT_EQ(held, codes / 2 - codes / 2 / 1024);
}

} // namespace
