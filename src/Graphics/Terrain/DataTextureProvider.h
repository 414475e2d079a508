#pragma once

#include "Graphics/Terrain/DataTexture.h"
#include "Graphics/Terrain/DataTextureRequest.h"

namespace Graphics::Terrain {

// Where chunk meshes get their GPU data: the scene display, and the
// collision sandbox for its own meshes.
class DataTextureProvider {
public:
    virtual DataTexture getDataTexture(const DataTextureRequest& request) = 0;

protected:
    ~DataTextureProvider() = default;
};

} // namespace Graphics::Terrain
