/*
 * Holds the choices of the zoomable image panel and announces changes to them under their XAML
 * property names. ImageExport reads them when it fills its options.
 */
#pragma once

#include "Games/Components/Serialisation/Save/Announce.h"
#include "Games/Components/Serialisation/Save/ExportPanel.h"

namespace Games::Components::Serialisation::Save {

// The zoomable image export panel ("ImageExportData"): whether trees and
// grass are drawn, and the image's size.
class ImageData : public ExportPanel {
public:
    explicit ImageData(Util::Config& config = Util::Config::instance());

    void setRenderTrees(bool value) { announceChange(*this, renderTrees, value, "render_trees"); }
    void setRenderGrass(bool value) { announceChange(*this, renderGrass, value, "render_grass"); }
    // Any index is accepted here; ImageExport::tileScale clamps it to its list.
    void setSizeIndex(int value) { announceChange(*this, sizeIndex, value, "size_index"); }

    bool getRenderTrees() const { return renderTrees; }
    bool getRenderGrass() const { return renderGrass; }
    int getSizeIndex() const { return sizeIndex; }

private:
    bool renderTrees = false;
    bool renderGrass = false;
    // Entry 3 of the tile scales, 128 world units.
    int sizeIndex = 3;
};

} // namespace Games::Components::Serialisation::Save
