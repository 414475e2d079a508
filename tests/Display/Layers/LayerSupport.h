/*
 * Lets a test read back what a layer did as text: each mesh, instead of drawing, appends its
 * begin, draw and end calls and its index lists to a diary that the test owns. The pool passes
 * that one diary to each mesh it creates, so the calls of different meshes stand in one sequence,
 * in the order they were made. The two functions at the end fill in nodes and resolutions, so that
 * a case fits on one line.
 */
#pragma once

#include "Display/Layers/Layer.h"
#include "Graphics/Terrain/DataTextureProvider.h"
#include "Graphics/Terrain/Mesh.h"
#include "Graphics/Terrain/MeshPool.h"

#include <glm/vec2.hpp>

#include <memory>
#include <string>
#include <vector>

// A mesh that keeps a diary of its draws, a pool of them and a provider that
// has no textures, for the display layers' tests.
namespace LayerSupport {

// Both lists only grow; a test that wants the calls of a single draw clears them first.
struct Diary {
    std::vector<std::string> calls;
    std::vector<std::vector<std::uint16_t>> indices;
};

class DiaryMesh : public Graphics::Terrain::Mesh {
public:
    DiaryMesh(glm::ivec2 size, glm::ivec3 position, Diary& diary)
        : Mesh(size, position, 1, Graphics::Textures::TextureSet::makeDefault()), diary(diary) {}

    void beginDraw(const Graphics::Lighting&) override { diary.calls.push_back("begin"); }
    void drawChunk(const Graphics::Lighting&) override {
        // Only the position is written, not the size, so a 128-unit chunk and a 64-unit chunk at
        // the origin both read "draw 0,0".
        diary.calls.push_back("draw " + std::to_string(chunkPosition.x) + "," + std::to_string(chunkPosition.z));
    }
    void endDraw() override { diary.calls.push_back("end"); }
    std::vector<Graphics::Terrain::DataTextureRequest> dataTextureRequests() override {
        // One default request is enough to keep the mesh from being ready, as the provider below
        // answers with an empty texture.
        if (needsData)
            return {Graphics::Terrain::DataTextureRequest{}};
        return {};
    }
    void bufferIndices(const std::vector<std::uint16_t>& values) override { diary.indices.push_back(values); }

    bool needsData = false;
    Diary& diary;
};

class DiaryPool : public Graphics::Terrain::MeshPool {
public:
    DiaryPool(glm::ivec2 size, Diary& diary)
        : MeshPool("diary", size, Graphics::Terrain::MeshType::Points), diary(diary) {}

    std::shared_ptr<Graphics::Terrain::Mesh> create(glm::ivec3 position) override {
        auto mesh = std::make_shared<DiaryMesh>(size, position, diary);
        // Copied at creation, so the flag has to be set on the pool before the update that makes
        // the chunk.
        mesh->needsData = needsData;
        return mesh;
    }

    bool needsData = false;
    Diary& diary;
};

class EmptyProvider : public Graphics::Terrain::DataTextureProvider {
public:
    Graphics::Terrain::DataTexture getDataTexture(const Graphics::Terrain::DataTextureRequest&) override {
        return {};
    }
};

inline Display::Layers::ChunkNode node(glm::ivec2 position, int size, float distance, bool split = false) {
    Display::Layers::ChunkNode made;
    made.position = position;
    made.size = glm::ivec2(size);
    made.distance = distance;
    made.split = split;
    return made;
}

// A resolution serving `extent` from `pool`, one vertex per `resolution` cells.
inline Display::Layers::Resolution resolution(int index, int scale, int extent, Graphics::Terrain::MeshPool* pool,
                                              float farthest = 3.4028235e38f) {
    Display::Layers::Resolution made;
    made.index = index;
    made.resolution = scale;
    made.extent = glm::ivec2(extent);
    made.textureSet = Graphics::Textures::TextureSet::makeDefault();
    made.pool = pool;
    made.depthOffset = index;
    // The first transition value is the distance beyond which a chunk is not drawn; the default is
    // the largest float, which leaves no limit.
    made.transition[0] = farthest;
    return made;
}

} // namespace LayerSupport
