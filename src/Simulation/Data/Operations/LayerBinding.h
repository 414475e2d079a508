#pragma once

#include "Platform/Kit/gl/GlslProg.h"
#include "Platform/Kit/gl/TextureBase.h"

#include <memory>
#include <vector>

namespace Simulation::Data::Layers {
class Layer;
}

namespace Simulation::Data::Operations {

enum class Access : int {
    Read = 0,      // sampled from the front buffer
    Write = 1,     // written as an image into the back buffer
    ReadWrite = 2, // both
};

struct RowAccess {
    int row;
    Access access;
    // The format a written row is bound as an image in; 0 keeps the row's
    // own. Another must have the row's texel size, as an unsigned word over
    // two 16-bit channels does: a store to it then skips the conversion.
    int imageFormat = 0;
};

// The rows of one layer (or one plain texture) that a compute pass reads and
// writes. Read rows take texture units and written rows image units, in the
// order the bindings and their rows are listed.
struct LayerBinding {
    // The layer must outlive the operation.
    LayerBinding(Layers::Layer& layer, std::vector<RowAccess> rows);
    // A single texture; its only row is 0.
    LayerBinding(std::shared_ptr<Kit::gl::TextureBase> texture, std::vector<RowAccess> rows);

    // "<name>_size", "<name>_resolution" and "<name>_offset" of a layer.
    void setUniforms(const Kit::gl::GlslProg& program) const;
    // Each binds its rows from the given unit on and returns the next free one.
    unsigned bindTextures(unsigned firstUnit) const;
    unsigned bindImages(unsigned firstUnit) const;
    // Makes what the pass wrote the front rows.
    void swapWritten() const;

    std::vector<RowAccess> rows;
    Layers::Layer* layer = nullptr;
    bool writesAllRows = false;
    std::shared_ptr<Kit::gl::TextureBase> texture;

private:
    void checkRows() const;
    void checkImageFormat(const RowAccess& row) const;
    // Whether the row names something to bind; a row the checks reported
    // still takes its unit, with nothing bound there.
    bool exists(int row) const;
};

} // namespace Simulation::Data::Operations
