// Writes the asset-render mode's default settings: every plant the biome
// source names, as its generated model "<plant>.gltf", in first-named order
// (the order of the plant definitions, so the mode's files line up with the
// atlases the game draws from), scaled to fill the height of a view.
//
// Usage: generate_asset_renderer_config <biomes.txt> <asset_renderer.nbt>
#include "PlantSource.h"

#include "AssetRender/Config.h"

#include <algorithm>
#include <cstdio>
#include <exception>

namespace {

// The mode's views look at 14 units around the origin; a plant fills 12 of
// them, standing on a ground line 6 units below the centre.
constexpr float viewHeight = 12.0f;
constexpr float groundLine = -6.0f;

AssetRender::Config configFor(const std::vector<std::string>& plants) {
    AssetRender::Config config;
    config.subImageSize = {256, 256};
    config.size = {4096, 4096};
    for (const std::string& plant : plants) {
        const PlantShape shape = plantShape(plant);
        AssetRender::MeshInput mesh = AssetRender::MeshInput::added();
        mesh.name = plant + ".gltf";
        mesh.scale = viewHeight / std::max(shape.height, shape.width);
        mesh.offset.y = groundLine;
        mesh.trunkColour = {shape.trunk[0] / 255.0f, shape.trunk[1] / 255.0f, shape.trunk[2] / 255.0f, 1.0f};
        config.meshes.push_back(mesh);
    }
    config.regroup();
    return config;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <biomes.txt> <asset_renderer.nbt>\n", argv[0]);
        return 2;
    }
    try {
        AssetRender::writeConfig(argv[2], configFor(plantNames(readBiomes(argv[1]))));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
