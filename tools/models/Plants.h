#pragma once

#include <filesystem>
#include <string>
#include <vector>

// models/<plant>.gltf for every plant the biome source names, and for the
// two built-in water plants, all coloured from images/plant_models.png. Sizes
// and colours follow the plant's atlas views, so the model the objects
// display draws near the camera matches the billboard drawn farther off.
void writePlants(const std::filesystem::path& assets, const std::vector<std::string>& names);
