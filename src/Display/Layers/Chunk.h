#pragma once

#include "Display/Layers/ChunkNode.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>

namespace Graphics {
class Lighting;
}

namespace Graphics::Terrain {
class DataTextureProvider;
class Mesh;
class MeshPool;
} // namespace Graphics::Terrain

namespace Display::Layers {

// What a layer shows for one node: a mesh borrowed from a pool, handed back
// when the chunk goes.
class Chunk {
public:
    Chunk(const ChunkNode& key, glm::ivec2 gridSize, std::int32_t resolution,
          Graphics::Terrain::DataTextureProvider* provider, Graphics::Terrain::MeshPool* pool,
          std::int32_t depthOffset);
    virtual ~Chunk();
    Chunk(const Chunk&) = delete;
    Chunk& operator=(const Chunk&) = delete;

    void begin(const Graphics::Lighting& lighting);
    // Sets the chunk's polygon offset, then draws its mesh when visible.
    void draw(const Graphics::Lighting& lighting);
    void end();

    ChunkNode key;
    glm::ivec2 gridSize;
    std::int32_t resolution;
    std::int32_t depthOffset;
    Graphics::Terrain::DataTextureProvider* provider;
    Graphics::Terrain::MeshPool* pool;
    std::shared_ptr<Graphics::Terrain::Mesh> mesh;
    bool visible = true;
    float distance = ChunkNode::unmeasured;
};

} // namespace Display::Layers
