/*
 * Registers the zoomable image panel's three settings with XAML as "ImageExportData", with
 * baseType() as the parent type. The properties go through the getters and setters, so a change
 * made by the page is announced just like one made in code.
 */
#include "Games/Components/Serialisation/Save/ImageData.h"

namespace Games::Components::Serialisation::Save {

ImageData::ImageData(Util::Config& config)
    : ExportPanel(config, imageFolderKey, "image export", FolderComparison::Path) {
    Xaml::Reflection::RegisterType<ImageData>(
        "ImageExportData",
        [](Xaml::TypeClassBuilder<ImageData>& builder) {
            builder.AddProperty("render_trees", &ImageData::getRenderTrees, &ImageData::setRenderTrees);
            builder.AddProperty("render_grass", &ImageData::getRenderGrass, &ImageData::setRenderGrass);
            builder.AddProperty("size_index", &ImageData::getSizeIndex, &ImageData::setSizeIndex);
        },
        &baseType());
}

} // namespace Games::Components::Serialisation::Save
