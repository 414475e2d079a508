#pragma once

#include "AssetRender/MeshInput.h"
#include "Simulation/Biomes/PlantDefinition.h"

#include <glm/vec2.hpp>

#include <string>
#include <vector>

namespace AssetRender {

// The model's name without its extension: "tree.gltf" and "tree" both give
// "tree"; only the last dot counts.
std::string plantName(const std::string& meshName);

// One plant per mesh of a file, with the atlas places of its 36 views counted
// in pixels from the atlas's top-left corner; the layer is the file's number.
std::vector<Simulation::Biomes::PlantDefinition> createPlantDefinitions(const std::vector<MeshInput>& file,
                                                                        const glm::ivec2& subImageSize,
                                                                        int fileIndex);

} // namespace AssetRender
