/*
 * Connects the rows of a layer, or one plain texture, to the texture and image units of a compute
 * pass. Reads come from a layer's front data and writes go to its back data, so a row that is both
 * read and written samples its old values throughout the pass. After the dispatch, swapWritten
 * brings the written rows to the front. Rows are checked on construction, and the binding methods
 * still cope with a row that failed.
 */
#include "Simulation/Data/Operations/LayerBinding.h"

#include "Simulation/Data/Layers/Layer.h"
#include "Util/Assert.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <set>

namespace Simulation::Data::Operations {

namespace {

bool reads(const RowAccess& row) { return row.access == Access::Read || row.access == Access::ReadWrite; }
bool writes(const RowAccess& row) { return row.access == Access::Write || row.access == Access::ReadWrite; }

} // namespace

LayerBinding::LayerBinding(Layers::Layer& layer, std::vector<RowAccess> rows) : rows(std::move(rows)), layer(&layer) {
    // The parameter `rows` hides the member and has already been moved from, hence `this->`.
    // Comparing counts relies on the rows being distinct, which checkRows tests next. Three
    // written rows of a four-row layer give false.
    writesAllRows = this->rows.size() == layer.rowCount() && std::all_of(this->rows.begin(), this->rows.end(), writes);
    checkRows();
}

LayerBinding::LayerBinding(std::shared_ptr<Kit::gl::TextureBase> texture, std::vector<RowAccess> rows)
    : rows(std::move(rows)), texture(std::move(texture)) {
    checkRows();
}

void LayerBinding::checkRows() const {
    std::set<int> seen;
    for (const auto& row : rows) {
        DH_ASSERT(seen.insert(row.row).second, "duplicate row numbers");
        if (layer)
            DH_ASSERT(exists(row.row), "row number out of bounds");
        else
            DH_ASSERT(row.row == 0, "textures only have one row");
        if (row.imageFormat != 0)
            checkImageFormat(row);
    }
}

void LayerBinding::checkImageFormat(const RowAccess& row) const {
    DH_ASSERT(writes(row), "an image format for a row that is not written");
    // A row out of bounds was already reported by checkRows; it is skipped here so that
    // `components` is not indexed past its end.
    if (layer && exists(row.row))
        DH_ASSERT(Layers::Layer::bytesPerTexel(row.imageFormat) ==
                      layer->components[std::size_t(row.row)].bytesPerTexel,
                  "an image format of another texel size than the row's");
}

bool LayerBinding::exists(int row) const {
    if (layer)
        return row >= 0 && std::size_t(row) < layer->rowCount();
    return row == 0 && texture;
}

void LayerBinding::setUniforms(const Kit::gl::GlslProg& program) const {
    if (!layer)
        return;
    program.uniform(layer->name + "_size", layer->size);
    program.uniform(layer->name + "_resolution", layer->resolution);
    program.uniform(layer->name + "_offset", layer->offset);
}

// Rows 0 Read, 1 Write and 2 ReadWrite from unit 3 on put row 0 on unit 3 and row 2 on unit 4, and
// return 5: a row that is only written takes no texture unit.
unsigned LayerBinding::bindTextures(unsigned firstUnit) const {
    unsigned unit = firstUnit;
    for (const auto& row : rows) {
        if (!reads(row))
            continue;
        // Name 0 clears the unit for a missing row. The unit is still used up, so the rows after
        // it keep the units the shader expects.
        GLuint name = 0;
        if (exists(row.row))
            name = layer ? layer->getGPUData()->textures[std::size_t(row.row)].texture->getId() : texture->getId();
        glBindTextureUnit(unit++, name);
    }
    return unit;
}

unsigned LayerBinding::bindImages(unsigned firstUnit) const {
    unsigned unit = firstUnit;
    for (const auto& row : rows) {
        if (!writes(row))
            continue;
        if (!exists(row.row)) {
            glBindImageTexture(unit++, 0, 0, GL_FALSE, 0, GL_WRITE_ONLY, GL_RGBA32F);
            continue;
        }
        if (layer) {
            const auto& slot = layer->getBackData()->textures[std::size_t(row.row)];
            glBindImageTexture(unit++, slot.texture->getId(), 0, GL_FALSE, 0, GL_WRITE_ONLY,
                               GLenum(row.imageFormat != 0 ? row.imageFormat : slot.internalFormat));
        } else {
            // A plain texture has no back buffer, so this is the same object bindTextures samples.
            // GL_TRUE binds all layers of an array or 3D texture, where a layer's rows above bind
            // a single one.
            glBindImageTexture(unit++, texture->getId(), 0, GL_TRUE, 0, GL_WRITE_ONLY,
                               GLenum(row.imageFormat != 0 ? row.imageFormat : texture->getInternalFormat()));
        }
    }
    return unit;
}

void LayerBinding::swapWritten() const {
    if (!layer)
        return;
    if (writesAllRows) {
        layer->swap();
        return;
    }
    // Swapping the whole layer here would also bring forward the back data of rows this pass did
    // not write.
    for (const auto& row : rows)
        if (writes(row) && exists(row.row))
            layer->swapComponent(unsigned(row.row));
}

} // namespace Simulation::Data::Operations
