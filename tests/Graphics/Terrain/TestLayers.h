#pragma once
// Layers served by name and texture index, the way the display answers a
// chunk mesh's requests, for meshes whose own data the tests choose.

#include "Graphics/Terrain/DataTextureProvider.h"

#include "Platform/Kit/ImageIo.h"
#include "Platform/Kit/gl/Context.h"
#include "Platform/Kit/gl/Fbo.h"
#include "Platform/Kit/gl/Scoped.h"
#include "Platform/Kit/gl/Texture2d.h"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/vec4.hpp>

#include <filesystem>
#include <functional>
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

// Draws looking straight down on the cells (0, 0) to `extent` (x to the
// right, z down the picture) and returns the target's pixels, rows from the
// bottom.
inline std::vector<glm::u8vec4> drawFromAbove(const Kit::gl::FboRef& target, glm::vec2 extent,
                                              const std::function<void()>& draw,
                                              glm::vec4 clear = glm::vec4(0.0f)) {
    constexpr float eyeHeight = 100.0f;
    Kit::gl::ScopedFramebuffer scoped(target);
    Kit::gl::ScopedViewport viewport(target->getWidth(), target->getHeight());
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Kit::gl::ScopedMatrices matrices;
    Kit::gl::setViewMatrix(glm::lookAt(glm::vec3(0, eyeHeight, 0), glm::vec3(0), glm::vec3(0, 0, -1)));
    Kit::gl::setProjectionMatrix(glm::ortho(0.0f, extent.x, -extent.y, 0.0f, 1.0f, 2.0f * eyeHeight));
    Kit::gl::setModelMatrix(glm::mat4(1.0f));
    draw();
    std::vector<glm::u8vec4> pixels(size_t(target->getWidth() * target->getHeight()));
    glReadPixels(0, 0, target->getWidth(), target->getHeight(), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Writes pixels read back from GL (rows from the bottom) to screenshots/.
inline void saveScreenshot(const std::vector<glm::u8vec4>& pixels, int width, int height, const std::string& name) {
    Kit::Surface8u shot(width, height, false);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto p = pixels[size_t((height - 1 - y) * width + x)];
            uint8_t* out = shot.getData(x, y);
            out[0] = p.r, out[1] = p.g, out[2] = p.b;
        }
    std::filesystem::create_directories("screenshots");
    Kit::writeImage("screenshots/" + name, shot);
}

} // namespace TerrainTest
