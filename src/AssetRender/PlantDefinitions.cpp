/*
 * Turns the meshes of one atlas file into plant definitions. Each mesh's index in the list chooses
 * its place in the atlas, so the list must have the same order here as when the atlas was drawn.
 * Plants come out in that same order.
 */
#include "AssetRender/PlantDefinitions.h"

#include "AssetRender/Layout.h"

namespace AssetRender {

std::string plantName(const std::string& meshName) {
    auto dot = meshName.rfind('.');
    return dot == std::string::npos ? meshName : meshName.substr(0, dot);
}

std::vector<Simulation::Biomes::PlantDefinition> createPlantDefinitions(const std::vector<MeshInput>& file,
                                                                        const glm::ivec2& subImageSize,
                                                                        int fileIndex) {
    std::vector<Simulation::Biomes::PlantDefinition> definitions;
    for (size_t i = 0; i < file.size(); ++i) {
        const MeshInput& mesh = file[i];
        Layout layout = layoutForMesh(unsigned(i), subImageSize);
        Simulation::Biomes::PlantDefinition plant;
        plant.name = plant.model = plantName(mesh.name);
        // One scale serves for both, so the billboard is as wide as it is high.
        plant.height = plant.width = mesh.objectScale;
        plant.trunkColour = glm::vec3(mesh.trunkColour);
        plant.renderBillboards = 1.0f;
        plant.floatsOnWater = 0.0f;
        plant.maxWaterDepth = mesh.maxWaterDepth;
        for (int j = 0; j < viewCount; ++j) {
            auto& position = plant.bitmapPositions[j];
            // The rectangle is in atlas pixels, while the vertices copied below stay fractions of
            // one sub-image.
            position.topLeft = glm::vec2(layout.origin + layout.offsets[j]);
            position.size = glm::vec2(subImageSize);
            // All views of all meshes in this call share one layer.
            position.layer = fileIndex;
            for (int k = 0; k < vertexCount; ++k)
                position.vertexPositions[k] = mesh.views[j][k];
        }
        definitions.push_back(std::move(plant));
    }
    return definitions;
}

} // namespace AssetRender
