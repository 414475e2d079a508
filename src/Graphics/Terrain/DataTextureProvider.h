#pragma once

#include "Graphics/Terrain/DataTexture.h"
#include "Graphics/Terrain/DataTextureRequest.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Graphics::Terrain {

// Where chunk meshes get their GPU data: the scene display, and the
// collision sandbox for its own meshes.
class DataTextureProvider {
public:
    virtual DataTexture getDataTexture(const DataTextureRequest& request) = 0;
    // A count that moves whenever the named store's layers may change (the
    // world stepped, the land was edited, a setting changed what grows);
    // none where the provider cannot tell, and every layer may have changed.
    virtual std::optional<std::uint64_t> storeGeneration(const std::string& layerName) {
        static_cast<void>(layerName);
        return std::nullopt;
    }

protected:
    ~DataTextureProvider() = default;
};

} // namespace Graphics::Terrain
