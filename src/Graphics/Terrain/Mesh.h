#pragma once

#include "Graphics/Terrain/DataTexture.h"
#include "Graphics/Terrain/DataTextureRequest.h"
#include "Graphics/Textures/TextureSet.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Graphics {
class Lighting;
class DrawCoordinator;
} // namespace Graphics

namespace Graphics::Terrain {

class CellDiagonals;
class DataTextureProvider;

// One chunk of a terrain layer, drawn from the GPU textures of the simulation
// layers it asks the display for. Meshes come from a MeshPool and share its
// geometry. Render thread only.
class Mesh {
public:
    Mesh(glm::ivec2 size, glm::ivec3 chunkPosition, int32_t resolution, Textures::TextureSet textureSet);
    virtual ~Mesh() = default;
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    virtual void draw(const Lighting& lighting) {}
    // Once per layer draw, on the first ready chunk, before any chunk draws.
    virtual void beginDraw(const Lighting& lighting) {}
    virtual void drawChunk(const Lighting& lighting) { draw(lighting); }
    virtual void endDraw() {}
    virtual std::vector<DataTextureRequest> dataTextureRequests() { return {}; }
    virtual void setResolution(int32_t value) { resolution = value; }
    virtual void setTextureSet(const Textures::TextureSet& set) { textureSet = set; }
    // A depth-ordered index list; only the point kinds keep one.
    virtual void bufferIndices(const std::vector<uint16_t>& indices);

    // Once per layer draw, on the first ready chunk, before beginDraw, with
    // every chunk the layer draws this frame in drawing order: an indexed
    // grid writes their cells' index lists here, all at once, unless the
    // display's frame has written them already.
    void prepareDraws(const std::vector<const Mesh*>& drawn);

    // Asks the provider for every request in order and takes the answers.
    void fetchDataTextures(DataTextureProvider& provider);
    // Ready unless some answer has neither texture.
    void setDataTextures(const std::vector<DataTexture>& textures);
    void setTransition(float start1, float length1, float start2, float length2);

    bool isKept() const { return kept; }
    void setKept(bool value) { kept = value; }
    bool isReady() const { return ready; }
    float getDetail() const { return detail; }
    void setDetail(float value) { detail = value; }

    glm::ivec2 size;
    glm::ivec3 chunkPosition;
    int32_t resolution;
    bool kept = false;
    bool ready = false;
    Textures::TextureSet textureSet;
    // Two (start, length) pairs.
    std::array<float, 4> transition{};
    bool transitionEnabled = false;
    float detail = 0.0f;
    std::vector<DataTexture> dataTextures;
    const DrawCoordinator* drawCoordinator = nullptr;
    // The resolution the land's heights are read at; 0 reads them at the
    // mesh's own step. Chunks of several steps that read the same heights
    // agree where their grid points meet.
    int32_t heightResolution = 0;
    // Grid points halfway along the border follow the edge of a neighbour
    // twice as coarse (see edge_match.glsl).
    bool matchCoarserEdges = false;

    // The index lists of an indexed grid's pool, shared by its meshes, or
    // the display's, shared by every layer it draws (null for the other
    // kinds), and which of the data textures holds the
    // "waterOffset" row the cells' diagonals are read from.
    std::shared_ptr<CellDiagonals> cellDiagonals;
    int waterOffsetSlot = -1;

    int32_t heightDataResolution() const { return heightResolution != 0 ? heightResolution : resolution; }
    // What the edge-matching programs are handed: the cells a side, or 0.
    int32_t edgeCells() const { return matchCoarserEdges ? size.x - 1 : 0; }
};

} // namespace Graphics::Terrain
