/*
 * Borrows a mesh from a pool for the chunk's lifetime and passes begin, draw and end on to it; the
 * destructor hands it back, so the pool must outlive the chunk.
 */
#include "Display/Layers/Chunk.h"

#include "Graphics/Terrain/MeshPool.h"

#include <epoxy/gl.h>

namespace Display::Layers {

Chunk::Chunk(const ChunkNode& key, glm::ivec2 gridSize, std::int32_t resolution,
             Graphics::Terrain::DataTextureProvider* provider, Graphics::Terrain::MeshPool* pool,
             std::int32_t depthOffset)
    : key(key), gridSize(gridSize), resolution(resolution), depthOffset(depthOffset), provider(provider),
      pool(pool) {
    // The children are the level of detail's business, not the chunk's.
    this->key.children.clear();
    mesh = pool->getMesh(gridSize, glm::ivec3(key.position.x, 0, key.position.y), resolution);
    mesh->setKept(true);
}

Chunk::~Chunk() {
    if (pool && mesh)
        pool->release(mesh);
}

void Chunk::begin(const Graphics::Lighting& lighting) { mesh->beginDraw(lighting); }

void Chunk::draw(const Graphics::Lighting& lighting) {
    // Set even for a hidden chunk and left in force afterwards. The zero factor makes it a
    // constant bias, whatever the slope.
    glPolygonOffset(0.0f, float(depthOffset));
    if (visible)
        mesh->drawChunk(lighting);
}

void Chunk::end() { mesh->endDraw(); }

} // namespace Display::Layers
