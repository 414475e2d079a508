#pragma once

#include "Graphics/Models/ModelData.h"

#include <cstdint>
#include <filesystem>

namespace Graphics::Models {

// Turns one model file into a ModelData, or throws. Main thread: loading makes textures.
class Loader {
public:
    virtual ~Loader() = default;
    // The mesh of a file that holds several; our own files hold one.
    virtual ModelData load(const std::filesystem::path& path, uint32_t meshIndex) = 0;
};

} // namespace Graphics::Models
