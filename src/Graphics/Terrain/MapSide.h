#pragma once

#include "Graphics/Terrain/DataTexture.h"

#include "Platform/Kit/gl/Batch.h"
#include "Platform/Kit/gl/GlslProg.h"
#include "Platform/Kit/gl/Texture2d.h"
#include "Platform/Kit/gl/VboMesh.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <utility>
#include <vector>

namespace Graphics {
class Lighting;
} // namespace Graphics

namespace Graphics::Terrain {

class DataTextureProvider;

// One wall closing an edge of the map, so that the map reads as a slab cut
// out of the ground, showing the water that stands at the edge. A strip of
// columns from the start point to the end point; top vertices are marked by
// a y of 1.0 and raised to the edge's surface by the program, bottom ones
// stand at the lower of the two points' heights. Render thread only.
class MapSide {
public:
    struct Vertex {
        glm::vec3 position;
        // The map-wide "water" texel the column reads, at its centre.
        glm::vec2 dataCoordinate;
    };

    // `step` is the cells between columns and the size of one data cell.
    MapSide(glm::vec3 startPoint, glm::vec3 endPoint, int32_t step);
    virtual ~MapSide() = default;
    MapSide(const MapSide&) = delete;
    MapSide& operator=(const MapSide&) = delete;

    // Asks for the map-wide "water" texture; called before every draw.
    void fetchDataTextures(DataTextureProvider& provider);
    // Draws the wall in one flat colour while `enabled`.
    void setColourOverride(bool enabled, glm::vec4 colour);
    virtual void draw(const Lighting& lighting);

    // The strip's vertices, top then bottom for each column from the start.
    static std::vector<Vertex> buildColumns(glm::vec3 startPoint, glm::vec3 endPoint, int32_t step);

    // The display's four walls around a map of `mapSize` cells, reaching
    // down to -2048.
    static std::vector<std::pair<glm::vec3, glm::vec3>> displayWalls(glm::ivec2 mapSize, int32_t step);

    Kit::gl::GlslProgRef program;
    glm::vec3 startPoint;
    glm::vec3 endPoint;
    int32_t step;
    Kit::gl::VboMeshRef geometry;
    bool renderWater = false;
    std::vector<DataTexture> dataTextures;
    glm::vec4 overrideColour{0.0f};
    bool overrideEnabled = false;
    Kit::gl::Texture2dRef waterGradient;

private:
    void setUniforms(const Lighting& lighting);

    Kit::gl::BatchRef batch;
};

} // namespace Graphics::Terrain
