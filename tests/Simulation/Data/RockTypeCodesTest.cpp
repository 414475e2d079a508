#include "Graphics/Shaders/Manager.h"
#include "Platform/Kit/Assets.h"
#include "Simulation/Data/Layers/RockType.h"
#include "Support/GLTest.h"
#include "Support/TempFolder.h"

#include <epoxy/gl.h>
#include <fmt/format.h>

#include <fstream>
#include <string>
#include <vector>

using namespace Simulation::Data::Layers;

namespace {

// One table for the game and the water passes: every rock code must find the
// same rock type on both sides, or a type erodes with another's values.
struct CodeCase {
    float code;
    const char* type;
};

const CodeCase codeCases[] = {
    {0.0f, "DIRT"},      {1.0f, "IGNEOUS"},   {2.0f, "SANDSTONE"}, {3.0f, "SLATE"},
    // As the layers hold them: floats, sometimes a little off, sometimes out of range.
    {1.3f, "IGNEOUS"},   {1.7f, "SANDSTONE"}, {-1.0f, "DIRT"},     {14.0f, "SLATE"},
};

TEST(RockTypeCodes, EachCodeFindsItsRockType) {
    for (const CodeCase& c : codeCases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(rockTypeForCode(c.code).name, c.type);
    }
}

class RockTypeCodesShaderTest : public GLTest {};

TEST_F(RockTypeCodesShaderTest, TheWaterPassesFindTheSameRockTypes) {
    TempFolder assets;
    std::filesystem::create_directories(assets / "shaders/operations/tests");
    // Through the water passes' own include, so the table they use is the one checked.
    std::ofstream(assets / "shaders/operations/tests/rock_codes_check.glsl") << R"(#version 450
#include "operations/water/common.glsl"
layout(std430, binding = 0) readonly buffer Codes { float codes[]; };
layout(std430, binding = 1) writeonly buffer Indices { int indices[]; };
uniform int count;
void main() {
    uint i = gl_LocalInvocationIndex;
    if (i < uint(count))
        indices[i] = rockTypeIndex(codes[i]);
}
)";
    Kit::Assets::addDirectory(assets.path());
    const auto program =
        Graphics::Shaders::Manager::instance().getComputeProgram("operations/tests/rock_codes_check.glsl");

    std::vector<float> codes;
    for (const CodeCase& c : codeCases)
        codes.push_back(c.code);
    GLuint buffers[2];
    glCreateBuffers(2, buffers);
    glNamedBufferData(buffers[0], GLsizeiptr(codes.size() * sizeof(float)), codes.data(), GL_STATIC_DRAW);
    glNamedBufferData(buffers[1], GLsizeiptr(codes.size() * sizeof(int)), nullptr, GL_DYNAMIC_READ);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 0, buffers[0]);
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, 1, buffers[1]);
    program->bind();
    program->uniform("count", int(codes.size()));
    glDispatchCompute(1, 1, 1);
    glMemoryBarrier(GL_BUFFER_UPDATE_BARRIER_BIT);
    std::vector<int> indices(codes.size());
    glGetNamedBufferSubData(buffers[1], 0, GLsizeiptr(indices.size() * sizeof(int)), indices.data());
    glDeleteBuffers(2, buffers);
    glUseProgram(0);

    for (std::size_t i = 0; i < codes.size(); ++i) {
        SCOPED_TRACE(codes[i]);
        ASSERT_GE(indices[i], 0);
        ASSERT_LT(indices[i], 4);
        EXPECT_EQ(rockTypes()[std::size_t(indices[i])].name, codeCases[i].type);
    }
}

} // namespace
