#pragma once

#include "AssetRender/MeshInput.h"

#include <glm/vec2.hpp>

#include <filesystem>
#include <vector>

namespace AssetRender {

// What the asset-render mode draws: every mesh, the atlas and sub-image sizes,
// and the meshes in groups of six, one group per pair of atlas images.
struct Config {
    static constexpr int meshesPerFile = 6;

    glm::ivec2 subImageSize{0};
    std::vector<MeshInput> meshes;
    glm::ivec2 size{0};
    std::vector<std::vector<MeshInput>> files;

    void regroup();
};

// A read either returns the whole configuration or throws; FileNotLoadable
// for the file's own faults, ParseError for tags of the wrong shape.
Config readConfig(const std::filesystem::path& path);
void writeConfig(const std::filesystem::path& path, const Config& config);

} // namespace AssetRender
