#pragma once

#include "Graphics/Terrain/MeshPool.h"

namespace Graphics::Terrain {

// The pool base of the plant billboard kinds. Each plant mesh builds points
// of its own, since its index order is rewritten per chunk; the flag picks
// the single-view or the multi-view programs.
class BiomeMeshPool : public MeshPool {
public:
    BiomeMeshPool(std::string name, glm::ivec2 size, bool multiBillboard)
        : MeshPool(std::move(name), size, MeshType::Points), multiBillboard(multiBillboard) {}

    bool multiBillboard;
};

} // namespace Graphics::Terrain
