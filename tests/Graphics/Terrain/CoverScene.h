#pragma once
// An offscreen frame for the layers drawn over the land: the scene's colour
// and depth textures, a copy of them that the water reads as the display's
// "currentColour" and "currentDepth", the kit's matrices for one camera, and
// the layers drawn as the display drives them. Needs a current GL context.

#include "CoverWorld.h"
#include "Graphics/Lighting.h"
#include "Graphics/Terrain/Mesh.h"
#include "Graphics/Terrain/MeshPool.h"

#include "Platform/Kit/ImageIo.h"
#include "Platform/Kit/gl/Context.h"
#include "Platform/Kit/gl/Fbo.h"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_precision.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace CoverTest {

// Writes pixels read from GL (rows from the bottom) to
// build/screenshots/<name>, for looking at.
// Pixels read from GL (rows from the bottom) as a picture, top row first.
inline Kit::Surface8u surfaceOf(const std::vector<glm::u8vec4>& pixels, int width, int height) {
    Kit::Surface8u shot(width, height, false);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto p = pixels[size_t((height - 1 - y) * width + x)];
            uint8_t* out = shot.getData(x, y);
            out[0] = p.r, out[1] = p.g, out[2] = p.b;
        }
    return shot;
}

inline void savePixels(const std::vector<glm::u8vec4>& pixels, int width, int height, const std::string& name) {
    std::filesystem::create_directories("screenshots");
    Kit::writeImage("screenshots/" + name, surfaceOf(pixels, width, height));
}

// One layer's chunks, as the display draws them.
inline void drawLayer(const std::vector<std::shared_ptr<Graphics::Terrain::Mesh>>& chunks,
                      Graphics::Terrain::DataTextureProvider& provider, const Graphics::Lighting& lighting) {
    glEnable(GL_POLYGON_OFFSET_FILL);
    for (auto& chunk : chunks)
        chunk->fetchDataTextures(provider);
    Graphics::Terrain::Mesh* first = nullptr;
    for (auto& chunk : chunks)
        if (!first && chunk->isReady())
            first = chunk.get();
    if (first) {
        first->beginDraw(lighting);
        for (auto& chunk : chunks) {
            glPolygonOffset(0.0f, 0.0f);
            chunk->drawChunk(lighting);
        }
        first->endDraw();
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
}

class CoverScene {
public:
    CoverScene(int width, int height)
        : width(width), height(height), scene(makeFrame(width, height)), frameCopy(makeFrame(width, height)) {}

    static Kit::gl::FboRef makeFrame(int width, int height) {
        return Kit::gl::Fbo::create(width, height, Kit::gl::Fbo::Format().colorTexture().depthTexture());
    }

    void look(glm::vec3 eyePoint, glm::vec3 target, float hour = 10.0f) {
        eye = eyePoint;
        view = glm::lookAt(eyePoint, target, glm::vec3(0, 1, 0));
        projection = glm::perspective(glm::radians(45.0f), float(width) / float(height), 1.0f, 3000.0f);
        lighting.setHourOfDay(hour);
        lighting.eyePoint = eyePoint;
    }
    void lookDown(glm::vec2 cornerMin, glm::vec2 cornerMax, float above) {
        eye = glm::vec3((cornerMin.x + cornerMax.x) / 2.0f, above, (cornerMin.y + cornerMax.y) / 2.0f);
        view = glm::lookAt(glm::vec3(0, above, 0), glm::vec3(0), glm::vec3(0, 0, -1));
        projection = glm::ortho(cornerMin.x, cornerMax.x, -cornerMax.y, -cornerMin.y, 1.0f, 2.0f * above);
        lighting.setHourOfDay(12.0f);
        lighting.eyePoint = eye;
    }

    // Clears the scene and draws into it until the next read.
    void begin(glm::vec3 clear = glm::vec3(0.55f, 0.7f, 0.9f)) {
        scene->bind();
        glViewport(0, 0, width, height);
        glClipControl(GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
        glDepthMask(GL_TRUE);
        glClearColor(clear.r, clear.g, clear.b, 1.0f);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        Kit::gl::pushMatrices();
        Kit::gl::setViewMatrix(view);
        Kit::gl::setProjectionMatrix(projection);
        Kit::gl::setModelMatrix(glm::mat4(1.0f));
    }

    void drawLayer(const std::vector<std::shared_ptr<Graphics::Terrain::Mesh>>& chunks,
                   Graphics::Terrain::DataTextureProvider& provider) {
        CoverTest::drawLayer(chunks, provider, lighting);
    }

    // The display's copy of the frame so far.
    void copyFrame() {
        const Kit::Area all(0, 0, width, height);
        scene->blitTo(frameCopy, all, all, GL_NEAREST, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        scene->bind();
    }

    // Ends drawing; the pixels from the bottom left.
    std::vector<glm::u8vec4> end() {
        Kit::gl::popMatrices();
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glFinish();
        std::vector<glm::u8vec4> pixels(size_t(width * height));
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        Kit::gl::Fbo::unbindFramebuffer();
        return pixels;
    }

    glm::ivec2 project(glm::vec3 point) const {
        const glm::vec4 clip = projection * view * glm::vec4(point, 1.0f);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        return glm::ivec2((ndc * 0.5f + 0.5f) * glm::vec2(width, height));
    }
    glm::u8vec4 at(const std::vector<glm::u8vec4>& pixels, glm::ivec2 p) const {
        p = glm::clamp(p, glm::ivec2(0), glm::ivec2(width - 1, height - 1));
        return pixels[size_t(p.y * width + p.x)];
    }

    void save(const std::vector<glm::u8vec4>& pixels, const std::string& name) const {
        savePixels(pixels, width, height, name);
    }

    // The four chunks of a square world of 2 x 2 chunks.
    static std::vector<std::shared_ptr<Graphics::Terrain::Mesh>> chunksOf(Graphics::Terrain::MeshPool& pool,
                                                                           int chunkCells) {
        std::vector<std::shared_ptr<Graphics::Terrain::Mesh>> chunks;
        for (int z = 0; z < 2; ++z)
            for (int x = 0; x < 2; ++x)
                chunks.push_back(pool.getMesh(pool.size, {x * chunkCells, 0, z * chunkCells}, 1));
        return chunks;
    }

    const int width, height;
    Kit::gl::FboRef scene;
    Kit::gl::FboRef frameCopy;
    glm::vec3 eye{0.0f};
    glm::mat4 view{1.0f}, projection{1.0f};
    Graphics::Lighting lighting;
};

inline float brightness(glm::u8vec4 p) { return (float(p.r) + float(p.g) + float(p.b)) / 3.0f; }

} // namespace CoverTest
