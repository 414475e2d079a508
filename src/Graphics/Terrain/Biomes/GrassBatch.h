#pragma once

#include "Graphics/Terrain/Biomes/GrassInstance.h"

#include "Platform/Kit/gl/Batch.h"

#include <vector>

namespace Graphics::Terrain::Biomes {

// `count` instances over one chunk of `chunkSize`: the Halton points (2, 3)
// spread over it, each nudged by up to 0.1 and turned and stretched at
// random. Draws from the program's shared random engine, four numbers an
// instance, so the list depends on what drew from it before.
std::vector<GrassInstance> scatterGrass(glm::ivec2 chunkSize, int count);

// The instances on a shape: a mesh of its own over the shape's buffers with
// the instance buffer appended, its attributes named "position",
// "yRotation" and "heightVariation".
Kit::gl::BatchRef makeGrassBatch(const Kit::gl::VboMesh& shape, const std::vector<GrassInstance>& instances,
                                 const Kit::gl::GlslProgRef& program);

// The five-vertex blade: a triangle strip of the given height and width,
// every normal (0, 0.4472136, 0.8944272).
Kit::gl::VboMeshRef makeBladeMesh(float height = 1.0f, float width = 0.12f);

} // namespace Graphics::Terrain::Biomes
