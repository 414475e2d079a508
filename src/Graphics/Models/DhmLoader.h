#pragma once

#include "Graphics/Models/Loader.h"

namespace Graphics::Models {

// Reads and writes our own ".dhm" model files; failures are the archive's exceptions.
class DhmLoader : public Loader {
public:
    ModelData load(const std::filesystem::path& path, uint32_t meshIndex) override;
    // Replaces any file at `path`. Reads the animation texture back from the GPU.
    void save(const ModelData& model, const std::filesystem::path& path);
};

} // namespace Graphics::Models
