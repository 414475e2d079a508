/*
 * Runs one compute pass from start to end: uniforms, program, textures and images, dispatch, swap,
 * barrier. The bindings, the program and the grid come from the constructor, while setTile can
 * shrink the grid to one tile and shift it through dataOffset. That must happen before dispatch,
 * which sends the offset and the step count as uniforms.
 */
#include "Simulation/Data/Operations/ComputeOperation.h"

#include <epoxy/gl.h>

namespace Simulation::Data::Operations {

namespace {

// Rounds up, so 17 cells in groups of 8 need 3; a size of zero or less gives no groups.
int groupsCovering(int cells, int groupCells) { return cells <= 0 ? 0 : (cells + groupCells - 1) / groupCells; }

// The program is current only for the dispatch; the caller's comes back.
class ScopedProgram {
public:
    explicit ScopedProgram(const Kit::gl::GlslProg& program) {
        // Must be read before bind() replaces it.
        glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
        program.bind();
    }
    ~ScopedProgram() { glUseProgram(GLuint(previous)); }

private:
    GLint previous = 0;
};

} // namespace

ComputeOperation::ComputeOperation(std::vector<LayerBinding> bindings, Kit::gl::GlslProgRef program,
                                   glm::ivec3 workGroups)
    : bindings(std::move(bindings)), program(std::move(program)), workGroups(workGroups) {}

glm::ivec3 ComputeOperation::workGroupsFor(glm::ivec2 size) {
    return {groupsCovering(size.x, groupSide), groupsCovering(size.y, groupSide), 1};
}

void ComputeOperation::setUniforms() {
    for (const auto& binding : bindings)
        binding.setUniforms(*program);
    program->uniform("step_count", stepCount);
    program->uniform("DATA_OFFSET", dataOffset);
}

void ComputeOperation::dispatch() {
    setUniforms();
    ScopedProgram bound(*program);
    // The counters run on from one binding to the next, so the order of the list decides which
    // unit each row gets.
    unsigned textureUnit = 0;
    unsigned imageUnit = 0;
    for (const auto& binding : bindings) {
        textureUnit = binding.bindTextures(textureUnit);
        imageUnit = binding.bindImages(imageUnit);
    }
    if (indirectGroups != 0) {
        glBindBuffer(GL_DISPATCH_INDIRECT_BUFFER, GLuint(indirectGroups));
        // Takes the three group counts from the start of the buffer; workGroups is ignored.
        glDispatchComputeIndirect(0);
        glBindBuffer(GL_DISPATCH_INDIRECT_BUFFER, 0);
    } else {
        glDispatchCompute(GLuint(workGroups.x), GLuint(workGroups.y), GLuint(workGroups.z));
    }
    // Only after the dispatch, which works on the buffers as they were bound above.
    for (const auto& binding : bindings)
        binding.swapWritten();
    // Makes the image writes visible to later sampler reads, image accesses and texture uploads or
    // readbacks.
    glMemoryBarrier(GL_TEXTURE_FETCH_BARRIER_BIT | GL_SHADER_IMAGE_ACCESS_BARRIER_BIT | GL_TEXTURE_UPDATE_BARRIER_BIT);
}

void ComputeOperation::setTile(int step, int tiles, glm::ivec2 size) {
    if (tiles <= 0)
        return;
    // Rounded up, so the last tile reaches the grid's far edge; the programs
    // skip the cells past it.
    const int tileCells = tiles * groupSide;
    workGroups.x = groupsCovering(size.x, tileCells);
    workGroups.y = groupsCovering(size.y, tileCells);
    // For 1024 x 1024 cells and 4 x 4 tiles the grid is 32 x 32 groups; step 6 is column 1, row 2,
    // so the offset is (256, 512).
    const int s = tileOf(step, tiles);
    const int column = s / tiles;
    const int row = s % tiles;
    dataOffset = {workGroups.x * groupSide * column, workGroups.y * groupSide * row};
}

} // namespace Simulation::Data::Operations
