#pragma once

#include "Simulation/Data/Operations/LayerBinding.h"

#include "Platform/Kit/gl/GlslProg.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <vector>

namespace Simulation::Data::Operations {

// One compute-shader pass over layers. A subclass picks the program, lists
// its bindings, sizes the grid and adds its own uniforms; binding, dispatch,
// the swap of written rows and the barrier are done here.
//
// What every compute program of the simulation agrees to:
//  - work groups of 8 x 8 x 1; the cell is gl_GlobalInvocationID.xy + DATA_OFFSET;
//  - the grid is rounded up to whole groups, so a program returns at once for
//    a cell outside the size of the layer it writes ("<name>_size");
//  - read rows are rectangle samplers on texture units 0, 1, ... and written
//    rows write-only images on image units 0, 1, ..., numbered across the
//    bindings in order; the program declares these units itself (binding = n),
//    as nothing sets them by name;
//  - per bound layer the uniforms "<name>_size", "<name>_resolution" and
//    "<name>_offset", and "step_count" from the operation's owner;
//  - it writes exactly the rows its operation binds for writing.
class ComputeOperation {
public:
    static constexpr int groupSide = 8;

    ComputeOperation(std::vector<LayerBinding> bindings, Kit::gl::GlslProgRef program, glm::ivec3 workGroups);
    virtual ~ComputeOperation() = default;

    // Subclasses with uniforms of their own call this first.
    virtual void setUniforms();
    virtual void dispatch();

    // Sizes the grid for one tile of tiles x tiles over a grid of `size`
    // cells and places it for this step, column by column.
    void setTile(int step, int tiles, glm::ivec2 size);
    // Which of the tiles x tiles tiles (0 .. tiles² - 1) a step computes:
    // steps in a row go round them all.
    static constexpr int tileOf(int step, int tiles) {
        const int count = tiles * tiles;
        return ((step % count) + count) % count;
    }

    // Enough 8 x 8 groups to reach every cell of a grid, the last partial
    // group included.
    static glm::ivec3 workGroupsFor(glm::ivec2 size);

    std::vector<LayerBinding> bindings;
    Kit::gl::GlslProgRef program;
    glm::ivec3 workGroups;
    // When set, a buffer whose first three words an earlier pass wrote: the
    // dispatch takes its work groups from there instead of `workGroups`.
    unsigned indirectGroups = 0;
    int stepCount = 0;
    glm::ivec2 dataOffset{0, 0};
};

} // namespace Simulation::Data::Operations
