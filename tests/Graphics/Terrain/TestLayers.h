#pragma once
// Layers served by name and texture index, the way the display answers a
// chunk mesh's requests, for meshes whose own data the tests choose.

#include "Graphics/Terrain/DataTextureProvider.h"

#include "Platform/Kit/gl/Texture2d.h"

#include <epoxy/gl.h>
#include <glm/vec4.hpp>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace TerrainTest {

class TestLayers : public Graphics::Terrain::DataTextureProvider {
public:
    Graphics::Terrain::DataTexture getDataTexture(const Graphics::Terrain::DataTextureRequest& request) override {
        requests.push_back(request);
        const auto found = layers.find({request.layerName, request.textureIndex});
        return found == layers.end() ? Graphics::Terrain::DataTexture{} : found->second;
    }

    // One row at the world's first cell, at cell resolution.
    void add(const std::string& name, int index, Kit::gl::Texture2dRef texture, glm::ivec2 size) {
        Graphics::Terrain::DataTexture answer;
        answer.texture = std::move(texture);
        answer.size = size;
        answer.resolution = 1;
        layers[{name, index}] = answer;
    }

    // A float row in a rectangle texture, as the stores keep them.
    void addFloats(const std::string& name, int index, const std::vector<glm::vec4>& texels, glm::ivec2 size) {
        add(name, index, texture(texels.data(), size, GL_TEXTURE_RECTANGLE, GL_RGBA32F, GL_RGBA, GL_FLOAT), size);
    }

    static Kit::gl::Texture2dRef texture(const void* data, glm::ivec2 size, GLenum target, GLint internalFormat,
                                         GLenum dataFormat, GLenum dataType) {
        const auto format = Kit::gl::TextureFormat()
                                .target(target)
                                .internalFormat(internalFormat)
                                .dataType(GLint(dataType))
                                .mipmap(false)
                                .minFilter(GL_NEAREST)
                                .magFilter(GL_NEAREST);
        return Kit::gl::Texture2d::create(data, dataFormat, size.x, size.y, format);
    }

    std::map<std::pair<std::string, int>, Graphics::Terrain::DataTexture> layers;
    std::vector<Graphics::Terrain::DataTextureRequest> requests;
};

// Flat, dry ground at height 0 under a world of the given cells: the rows
// every draped layer reads first.
inline void addFlatGround(TestLayers& layers, glm::ivec2 cells, float height = 0.0f) {
    const std::vector<glm::vec4> water(size_t(cells.x * cells.y), glm::vec4(height, 0.0f, height, 0.0f));
    layers.addFloats("water", 0, water, cells);
    layers.addFloats("waterOffset", 0, std::vector<glm::vec4>(water.size(), glm::vec4(0.0f)), cells);
}

} // namespace TerrainTest
