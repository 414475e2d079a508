/*
 * Checks ComputeOperation with small shaders whose output shows which cells, rows and uniforms
 * they were given. A test binds rows of a TestLayer through LayerBinding, dispatches, then reads
 * back the cells or the GL bindings. Written rows go to the back textures and become the front
 * ones after the dispatch, so texture ids needed for comparison are taken beforehand. Further
 * tests cover the tile arithmetic, the checks made when rows are bound, and the lookup of programs
 * through a replaceable loader.
 */
#include "LayerTestSupport.h"

#include "Simulation/Data/Array2D.h"
#include "Simulation/Data/Operations/ComputeOperation.h"
#include "Simulation/Data/Operations/ComputePrograms.h"
#include "Support/GLTest.h"
#include "Support/TempFolder.h"

#include "Platform/Kit/Assets.h"

#include <epoxy/gl.h>

#include <array>
#include <fstream>
#include <vector>

using namespace Simulation::Data;
using namespace Simulation::Data::Operations;
using LayerTestSupport::reported;
using LayerTestSupport::TestLayer;
using Cells = Array2D<std::array<float, 4>>;

namespace {

// Puts the version, the 8 by 8 group size and the two uniforms the operation sets in front of a
// body. The bodies therefore carry no version line and cannot be compiled alone.
Kit::gl::GlslProgRef compute(const std::string& body) {
    return Kit::gl::GlslProg::create(Kit::gl::GlslProg::Format().compute("#version 450\n"
                                                                         "layout(local_size_x = 8, local_size_y = 8) in;\n"
                                                                         "uniform int step_count;\n"
                                                                         "uniform ivec2 DATA_OFFSET;\n" +
                                                                         body));
}

// Writes (x, y, step_count, 1) into each cell of the "grid" layer it reaches.
const char* stampCells = R"(
layout(rgba32f, binding = 0) writeonly uniform image2DRect written;
uniform ivec2 grid_size;
void main() {
    ivec2 cell = ivec2(gl_GlobalInvocationID.xy) + DATA_OFFSET;
    if (any(greaterThanEqual(cell, grid_size)))
        return;
    imageStore(written, cell, vec4(cell, step_count, 1.0));
})";

// Adds one to the first channel of each cell it reaches, in place.
const char* countVisits = R"(
layout(binding = 0) uniform sampler2DRect visits;
layout(rgba32f, binding = 0) writeonly uniform image2DRect written;
uniform ivec2 grid_size;
void main() {
    ivec2 cell = ivec2(gl_GlobalInvocationID.xy) + DATA_OFFSET;
    if (any(greaterThanEqual(cell, grid_size)))
        return;
    imageStore(written, cell, texelFetch(visits, cell) + vec4(1.0, 0.0, 0.0, 0.0));
})";

class ComputeOperationTest : public GLTest {};

TEST_F(ComputeOperationTest, TouchesEveryCellOfAGridNotMadeOfWholeGroups) {
    const glm::ivec2 size{100, 60};
    TestLayer layer({GL_RGBA32F}, size);
    layer.write(Cells(size, 1));
    ComputeOperation operation({LayerBinding(layer, {{0, Access::Write}})}, compute(stampCells),
                               ComputeOperation::workGroupsFor(size));
    // 100 / 8 is 12.5 and 60 / 8 is 7.5, so both round up. The 13 by 8 groups reach 104 by 64
    // cells, and the shader's bounds check drops those past the edge.
    EXPECT_EQ(operation.workGroups, glm::ivec3(13, 8, 1));
    operation.stepCount = 7;
    operation.dispatch();

    const Cells cells(layer.readRow(0));
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x)
            ASSERT_EQ(cells.at({x, y}), (std::array<float, 4>{float(x), float(y), 7.0f, 1.0f})) << x << "," << y;
}

// The shader adds to the count it reads, so a cell covered by two tiles would end at 2 and a
// missed one at 0. The groups start at zero because setTile fills them in before each dispatch.
TEST_F(ComputeOperationTest, TilesVisitEveryCellOnceOverTheirSteps) {
    const glm::ivec2 size{100, 60};
    TestLayer layer({GL_RGBA32F}, size, "grid", {false, false});
    layer.write(Cells(size, 1));
    ComputeOperation operation({LayerBinding(layer, {{0, Access::ReadWrite}})}, compute(countVisits), {0, 0, 1});
    const int tiles = 3;
    for (int step = 0; step < tiles * tiles; ++step) {
        operation.setTile(step, tiles, size);
        operation.dispatch();
    }
    const Cells cells(layer.readRow(0));
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x)
            ASSERT_EQ(cells.at({x, y})[0], 1.0f) << x << "," << y;
}

TEST_F(ComputeOperationTest, TileSteps) {
    struct Case {
        int step, tiles;
        glm::ivec2 size;
        glm::ivec2 groups, offset;
    };
    // Steps wrap around after tiles x tiles, so step 5 of 2 is step 1, and y advances before x:
    // step 1 starts at {0, 128}, step 2 at {128, 0}. Tile sizes round up to whole groups: half of
    // 100 by 60 is 50 by 30, which takes 7 by 4 groups or 56 by 32 cells, hence the offset {56,
    // 32} of step 3.
    for (const Case c : {Case{5, 2, {256, 256}, {16, 16}, {0, 128}}, Case{0, 2, {256, 256}, {16, 16}, {0, 0}},
                         Case{1, 2, {256, 256}, {16, 16}, {0, 128}}, Case{2, 2, {256, 256}, {16, 16}, {128, 0}},
                         Case{3, 2, {100, 60}, {7, 4}, {56, 32}}, Case{4, 1, {64, 64}, {8, 8}, {0, 0}}}) {
        // No program is needed, as the operation is never dispatched.
        ComputeOperation operation({}, nullptr, {0, 0, 1});
        operation.setTile(c.step, c.tiles, c.size);
        EXPECT_EQ(glm::ivec2(operation.workGroups), c.groups) << c.step << " of " << c.tiles;
        EXPECT_EQ(operation.workGroups.z, 1);
        EXPECT_EQ(operation.dataOffset, c.offset) << c.step << " of " << c.tiles;
    }
}

// Reads rows 0 and 1 of "source", reads and writes its row 2 and writes
// "target" row 0: texture units 0, 1, 2 and image units 0, 1.
const char* unitNumbering = R"(
layout(binding = 0) uniform sampler2DRect first;
layout(binding = 1) uniform sampler2DRect second;
layout(binding = 2) uniform sampler2DRect third;
layout(rgba32f, binding = 0) writeonly uniform image2DRect thirdWritten;
layout(rgba32f, binding = 1) writeonly uniform image2DRect targetWritten;
uniform ivec2 target_size;
void main() {
    ivec2 cell = ivec2(gl_GlobalInvocationID.xy) + DATA_OFFSET;
    if (any(greaterThanEqual(cell, target_size)))
        return;
    vec4 a = texelFetch(first, cell), b = texelFetch(second, cell), c = texelFetch(third, cell);
    imageStore(thirdWritten, cell, c + vec4(1.0));
    imageStore(targetWritten, cell, a + 10.0 * b + 100.0 * c);
})";

// Texture and image units are numbered separately, each running on across the bindings. A row that
// is both read and written takes one of each: source row 2 is texture unit 2 and image unit 0,
// which leaves image unit 1 for the target.
TEST_F(ComputeOperationTest, BoundRowsTakeUnitsInBindingOrder) {
    const glm::ivec2 size{16, 16};
    TestLayer source({GL_RGBA32F, GL_RGBA32F, GL_RGBA32F}, size, "source");
    TestLayer target({GL_RGBA32F}, size, "target");
    Array2D<std::array<float, 12>> values(size, 1);
    for (int i = 0; i < size.x * size.y; ++i)
        values.data()[i] = {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3};
    source.write(values);
    target.write(Cells(size, 1));

    // Both sides are fetched before the dispatch, because it swaps the written rows and the same
    // calls would then give other textures.
    const auto sourceFront = source.getGPUData();
    const auto sourceBack = source.getBackData();
    const GLuint expectedTextures[] = {sourceFront->textures[0].texture->getId(),
                                       sourceFront->textures[1].texture->getId(),
                                       sourceFront->textures[2].texture->getId()};
    const GLuint expectedImages[] = {sourceBack->textures[2].texture->getId(),
                                     target.getBackData()->textures[0].texture->getId()};

    ComputeOperation operation({LayerBinding(source, {{0, Access::Read}, {1, Access::Read}, {2, Access::ReadWrite}}),
                                LayerBinding(target, {{0, Access::Write}})},
                               compute(unitNumbering), ComputeOperation::workGroupsFor(size));
    operation.dispatch();

    // The dispatch leaves its bindings in place, so they can be queried here.
    for (GLuint unit = 0; unit < 3; ++unit) {
        GLint bound = 0;
        glActiveTexture(GL_TEXTURE0 + unit);
        glGetIntegerv(GL_TEXTURE_BINDING_RECTANGLE, &bound);
        EXPECT_EQ(GLuint(bound), expectedTextures[unit]) << "texture unit " << unit;
    }
    // The loop above leaves unit 2 active; unit 0 is GL's initial choice and is put back for
    // whatever runs next.
    glActiveTexture(GL_TEXTURE0);
    for (GLuint unit = 0; unit < 2; ++unit) {
        GLint bound = 0;
        glGetIntegeri_v(GL_IMAGE_BINDING_NAME, unit, &bound);
        EXPECT_EQ(GLuint(bound), expectedImages[unit]) << "image unit " << unit;
    }

    // The written rows are now the front rows; the read-only ones stayed.
    EXPECT_EQ(Cells(target.readRow(0)).at({15, 15}), (std::array<float, 4>{321, 321, 321, 321}));
    // Row 2 held 3 and the shader adds 1. Its front texture is now the former back one, which is
    // the image that was written.
    EXPECT_EQ(Cells(source.readRow(2)).at({3, 9}), (std::array<float, 4>{4, 4, 4, 4}));
    EXPECT_EQ(source.getGPUData()->textures[0].texture->getId(), expectedTextures[0]);
    EXPECT_EQ(source.getGPUData()->textures[2].texture->getId(), expectedImages[0]);
}

TEST_F(ComputeOperationTest, WritingEveryRowSwapsTheLayerAndASubsetSwapsOnlyItsRows) {
    const glm::ivec2 size{8, 8};
    TestLayer whole({GL_RGBA32F}, size);
    whole.write(Cells(size, 1));
    ComputeOperation all({LayerBinding(whole, {{0, Access::Write}})}, compute(stampCells),
                         ComputeOperation::workGroupsFor(size));
    // When all rows are written the layer can swap as a whole, which shows in current going from 0
    // to 1 and back.
    EXPECT_TRUE(all.bindings[0].writesAllRows);
    all.dispatch();
    EXPECT_EQ(whole.current, 1);
    all.dispatch();
    EXPECT_EQ(whole.current, 0);

    TestLayer partial({GL_RGBA32F, GL_RGBA32F}, size, "grid");
    partial.write(Array2D<std::array<float, 8>>(size, 1));
    const GLuint front0 = partial.getGPUData()->textures[0].texture->getId();
    const GLuint back1 = partial.getBackData()->textures[1].texture->getId();
    // Only row 1 of two is written, so swapping the whole layer would bring up a stale row 0.
    // Instead current stays 0 and row 1 alone exchanges its front and back textures.
    ComputeOperation some({LayerBinding(partial, {{1, Access::Write}})}, compute(stampCells),
                          ComputeOperation::workGroupsFor(size));
    EXPECT_FALSE(some.bindings[0].writesAllRows);
    some.stepCount = 3;
    some.dispatch();
    EXPECT_EQ(partial.current, 0);
    EXPECT_EQ(partial.getGPUData()->textures[0].texture->getId(), front0);
    EXPECT_EQ(partial.getGPUData()->textures[1].texture->getId(), back1);
    EXPECT_EQ(Cells(partial.readRow(1)).at({5, 6}), (std::array<float, 4>{5, 6, 3, 1}));
}

// Writes the bound layer's uniforms and the operation's into every cell.
const char* echoUniforms = R"(
layout(rgba32f, binding = 0) writeonly uniform image2DRect written;
uniform ivec2 grid_size;
uniform int grid_resolution;
uniform ivec2 grid_offset;
void main() {
    ivec2 cell = ivec2(gl_GlobalInvocationID.xy) + DATA_OFFSET;
    if (any(greaterThanEqual(cell, grid_size)))
        return;
    imageStore(written, cell, vec4(grid_offset.x * 1000 + grid_offset.y, grid_resolution, step_count,
                                   grid_size.x * 1000 + grid_size.y));
})";

TEST_F(ComputeOperationTest, BaseUniformsCarryTheLayersAndTheStep) {
    TestLayer layer({GL_RGBA32F}, {12, 10}, "grid", {true, true}, -4, {3, 5});
    layer.write(Cells({12, 10}, 1));
    ComputeOperation operation({LayerBinding(layer, {{0, Access::Write}})}, compute(echoUniforms),
                               ComputeOperation::workGroupsFor({12, 10}));
    operation.stepCount = 42;
    operation.dispatch();
    // The offset {3, 5} is packed as 3 x 1000 + 5 = 3005 and the size {12, 10} as 12010. Both are
    // small enough for a float to hold exactly. The cell read is the last of the grid.
    EXPECT_EQ(Cells(layer.readRow(0)).at({11, 9}), (std::array<float, 4>{3005, -4, 42, 12010}));
}

TEST_F(ComputeOperationTest, DispatchRestoresTheCallersProgram) {
    TestLayer layer({GL_RGBA32F}, {8, 8});
    auto other = compute(stampCells);
    // A program other than the operation's is made current first, so finding its handle afterwards
    // shows that the dispatch put it back.
    other->bind();
    ComputeOperation operation({LayerBinding(layer, {{0, Access::Write}})}, compute(stampCells), {1, 1, 1});
    operation.dispatch();
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(GLuint(current), other->getHandle());
    // Nothing stays bound for the next test, and other can be deleted at once: GL keeps a deleted
    // program alive while it is current.
    glUseProgram(0);
}

// The checks run in the constructor of the binding and report instead of throwing, so no dispatch
// is needed. The layer has one row, which makes 0 the only valid number; a plain texture counts as
// a single row as well.
TEST_F(ComputeOperationTest, RowChecksReportDuplicatesAndMissingRows) {
    TestLayer layer({GL_RGBA32F}, {8, 8});
    LayerBinding duplicate(layer, {{0, Access::Read}, {0, Access::Read}});
    EXPECT_TRUE(reported("duplicate row numbers"));
    LayerBinding missing(layer, {{1, Access::Read}});
    EXPECT_TRUE(reported("row number out of bounds"));
    LayerBinding texture(layer.getGPUData()->textures[0].texture, {{1, Access::Read}});
    EXPECT_TRUE(reported("textures only have one row"));
}

// The same two 16-bit channels stored through a packed word and through
// the row's own format.
const char* packedAndConverted = R"(
layout(r32ui, binding = 0) writeonly uniform uimage2DRect asWords;
layout(rg16, binding = 1) writeonly uniform image2DRect converted;
uniform ivec2 grid_size;
void main() {
    ivec2 cell = ivec2(gl_GlobalInvocationID.xy);
    if (any(greaterThanEqual(cell, grid_size)))
        return;
    vec2 value = vec2(cell) / vec2(grid_size - 1);
    imageStore(asWords, cell, uvec4(packUnorm2x16(value)));
    imageStore(converted, cell, vec4(value, 0.0, 0.0));
})";

// Two 16-bit channels and one 32-bit word both take 4 bytes, so the same texture can be bound as
// either. packUnorm2x16 puts its first component in the low half of the word, where the first
// channel lies, so both ways must store the same bits.
TEST_F(ComputeOperationTest, AWrittenRowBindsInAnotherFormatOfItsTexelSize) {
    const glm::ivec2 size{9, 7};
    TestLayer layer({GL_RG16, GL_RG16}, size, "grid");
    ComputeOperation operation({LayerBinding(layer, {{0, Access::Write, GL_R32UI}, {1, Access::Write}})},
                               compute(packedAndConverted), ComputeOperation::workGroupsFor(size));
    operation.dispatch();

    // Row 0 asks for its own image format; row 1 names none and falls back to the format of the
    // texture.
    const GLint expectedFormats[] = {GL_R32UI, GL_RG16};
    for (GLuint unit = 0; unit < 2; ++unit) {
        GLint format = 0;
        glGetIntegeri_v(GL_IMAGE_BINDING_FORMAT, unit, &format);
        EXPECT_EQ(format, expectedFormats[unit]) << "image unit " << unit;
    }
    std::array<std::vector<GLushort>, 2> rows;
    for (unsigned row = 0; row < 2; ++row) {
        rows[row].resize(std::size_t(size.x * size.y * 2));
        // A line of 9 texels at 4 bytes is 36 bytes, a multiple of GL's default pack alignment of
        // 4, so the rows arrive without padding.
        glGetTextureImage(layer.getGPUData()->textures[row].texture->getId(), 0, GL_RG, GL_UNSIGNED_SHORT,
                          GLsizei(rows[row].size() * sizeof(GLushort)), rows[row].data());
    }
    EXPECT_EQ(rows[0], rows[1]);
    // The index of the last texel's first channel: 9 x 7 x 2 = 126 values, so 124. At cell (8, 6)
    // the shader's value is (1, 1), the full 65535 in both channels, and at (0, 0) it is 0.
    const std::size_t last = rows[0].size() - 2;
    EXPECT_EQ(rows[0][last], 65535);
    EXPECT_EQ(rows[0][last + 1], 65535);
    EXPECT_EQ(rows[0][0], 0);
}

TEST_F(ComputeOperationTest, ImageFormatChecksReportUnwrittenRowsAndOtherTexelSizes) {
    TestLayer layer({GL_RG16}, {8, 8});
    // Each case breaks one rule only: GL_R32UI has the right 4 bytes but sits on a row that is
    // just read, while GL_R8 is on a written row but has 1 byte.
    const struct {
        RowAccess row;
        const char* report;
    } cases[] = {
        {{0, Access::Read, GL_R32UI}, "an image format for a row that is not written"},
        {{0, Access::Write, GL_R8}, "an image format of another texel size than the row's"},
    };
    for (const auto& c : cases) {
        LayerBinding binding(layer, {c.row});
        EXPECT_TRUE(reported(c.report)) << c.report;
    }
}

TEST_F(ComputeOperationTest, ProgramsLoadByFileNameThroughTheInstalledLoader) {
    TempFolder assets;
    std::filesystem::create_directories(assets / "shaders/operations/tests");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the program is loaded from it. The header is written out here because the text does
    // not pass through compute().
    std::ofstream(assets / "shaders/operations/tests/stamp.glsl")
        << "#version 450\nlayout(local_size_x = 8, local_size_y = 8) in;\nuniform int step_count;\n"
           "uniform ivec2 DATA_OFFSET;\n"
        << stampCells;
    Kit::Assets::addDirectory(assets.path());

    const auto program = getComputeProgram("operations/tests/stamp.glsl");
    ASSERT_NE(program, nullptr);
    EXPECT_TRUE(program->isCompute());
    // A second request must give the very same program, not another one built from the file.
    EXPECT_EQ(getComputeProgram("operations/tests/stamp.glsl"), program);
    EXPECT_THROW(getComputeProgram("operations/tests/missing.glsl"), Exception);

    std::vector<std::string> asked;
    // An installed loader takes over completely: it receives the name unchanged and its answer is
    // returned, here the stamp program for an unrelated name.
    setComputeProgramLoader([&](const std::string& name) {
        asked.push_back(name);
        return program;
    });
    EXPECT_EQ(getComputeProgram("operations/water/flow_step1.glsl"), program);
    EXPECT_EQ(asked, std::vector<std::string>{"operations/water/flow_step1.glsl"});
    // The loader refers to the locals asked and program, so it must be removed before they go out
    // of scope.
    setComputeProgramLoader(nullptr);
}

} // namespace
