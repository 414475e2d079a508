#pragma once

#include "Graphics/Models/Loader.h"

namespace Graphics::Models {

// Imports one mesh of a glTF file with its textures and baked animations.
// Every failure is a FileNotLoadable naming the file.
class AssimpLoader : public Loader {
public:
    // Triangulate, at most four weights per vertex, flipped texture coordinates.
    static constexpr unsigned importFlags = 0x800208;
    // The glTF importer files a material's metallic-roughness texture under
    // this type; our models carry their ambient-occlusion map there.
    static constexpr int ambientOcclusionTextureType = 18;
    static constexpr int32_t importedReservedValue = 1024;

    ModelData load(const std::filesystem::path& path, uint32_t meshIndex) override;
};

} // namespace Graphics::Models
