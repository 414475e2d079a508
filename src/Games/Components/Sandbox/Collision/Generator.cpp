#include "Games/Components/Sandbox/Collision/Generator.h"

#include "Games/Components/Sandbox/Collision/LayerTexture.h"
#include "Graphics/Lighting.h"
#include "Graphics/Terrain/CollisionMesh.h"
#include "Graphics/Terrain/MeshPool.h"
#include "Platform/Kit/CameraOrtho.h"
#include "Platform/Kit/gl/Context.h"
#include "Platform/Kit/gl/Fbo.h"
#include "Platform/Kit/gl/Scoped.h"
#include "Simulation/Data/Layers/Layer.h"
#include "Simulation/Worlds/Config/Root.h"
#include "Simulation/Worlds/Generators/ValueNoise.h"
#include "Util/Assert.h"
#include "Util/Scale.h"

#include <epoxy/gl.h>
#include <glm/common.hpp>

#include <algorithm>

namespace Games::Components::Sandbox::Collision {

namespace {

// The picture is taken from this high above the plane, seeing this deep.
constexpr float eyeHeight = 16.0f;
constexpr float nearPlane = 0.01f;
constexpr float farPlane = 32.0f;
// Units of the sandbox a world of this width is drawn across at full scale.
constexpr float fullWorldWidth = 16384.0f;
constexpr float heightSpan = 32.0f;
// The most the two octaves of noise reach at full scale (their amplitudes).
constexpr double noiseReach = 10.5 + 40.5;

} // namespace

Generator::Generator(const Simulation::Worlds::Config::Root& config, Simulation::Data::Layers::Layer& collision,
                     const Plates& plates, const glm::vec4& selection)
    : collision(collision), plates(plates), selection(selection),
      heightScale(16.0f / (selection.z - selection.x)) {
    makeMeshes();
    drawPicture(Util::Scale::divide(config.setup.dimensions, config.setup.resolution));
}

Generator::~Generator() = default;

void Generator::makeMeshes() {
    for (const Plate& plate : plates) {
        const glm::ivec2 size{plate.x1 - plate.x0 + 1, plate.y1 - plate.y0 + 1};
        meshes.push_back(std::make_shared<Graphics::Terrain::CollisionMesh>(
            size, glm::ivec3(plate.x0, 0, plate.y0), 1, Graphics::Terrain::MeshPool::buildGridGeometry(size),
            Graphics::Textures::TextureSet::makeDefault()));
    }
}

// Straight down over the square, north (-z) at the top of the picture, so
// that row y and column x of the read-back picture are the world's cell
// (x, y) as the world counts them.
void Generator::drawPicture(glm::ivec2 cells) {
    const float half = (selection.z - selection.x) / 2.0f;
    const glm::vec3 centre{(selection.x + selection.z) / 2.0f, 0.0f, (selection.y + selection.w) / 2.0f};
    Kit::CameraOrtho camera(-half, half, -half, half, nearPlane, farPlane);
    camera.lookAt(centre + glm::vec3(0.0f, eyeHeight, 0.0f), centre, glm::vec3(0.0f, 0.0f, -1.0f));

    // Float colour: eight bits of red would cut the land into terraces a
    // 255th of the picture's height range apart.
    const auto format = Kit::gl::Fbo::Format()
                            .colorTexture(Kit::gl::Texture2d::Format().internalFormat(GL_RGBA32F).dataType(GL_FLOAT))
                            .depthTexture()
                            .label("collision picture");
    auto target = Kit::gl::Fbo::create(glm::max(cells.x, 1), glm::max(cells.y, 1), format);
    {
        Kit::gl::ScopedFramebuffer bound(target);
        Kit::gl::ScopedViewport viewport(target->getWidth(), target->getHeight());
        glClearColor(backgroundColour.r, backgroundColour.g, backgroundColour.b, backgroundColour.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        Kit::gl::ScopedMatrices matrices;
        Kit::gl::setMatrices(camera);
        Kit::gl::ScopedBlend blend(true);
        Kit::gl::ScopedDepth depth(true);
        const Graphics::Lighting noon;
        for (const auto& mesh : meshes) {
            mesh->fetchDataTextures(*this);
            mesh->draw(noon);
        }
    }
    image = std::make_unique<Kit::Surface32f>(target->readPixels32f(target->getBounds()));
    for (int y = 0; y < image->getHeight(); ++y)
        for (int x = 0; x < image->getWidth(); ++x) {
            const float* p = image->getData(x, y);
            if (showsPlate({p[0], p[1], p[2], p[3]}))
                lowestPlateRed = std::max(lowestPlateRed, p[0]);
        }
}

Graphics::Terrain::DataTexture Generator::getDataTexture(const Graphics::Terrain::DataTextureRequest& request) {
    if (request.layerName != "collision") {
        DH_ASSERT(false, "Only have collision layer");
        return {};
    }
    return layerTexture(collision, request.textureIndex);
}

float Generator::landHeight(const Simulation::Worlds::Config::Root& config, glm::ivec2 p, float red) const {
    using Simulation::Worlds::Generators::valueNoise;
    const glm::ivec2 cells = Util::Scale::divide(config.setup.dimensions, config.setup.resolution);
    const double e = (double(levelRed) - double(red)) * heightSpan;
    const double h = double(float(config.setup.dimensions.x) / fullWorldWidth);
    const int seed = config.setup.seed;
    const double noise = 10.5 * h * valueNoise(p.x / 120.5 / h, p.y / 120.5 / h, seed + 1) +
                         40.5 * h * valueNoise(p.x / 400.5 / h, p.y / 400.5 / h, seed + 2);
    return float(noise + double(cells.x) * e * double(heightScale));
}

float Generator::seaFloor(const Simulation::Worlds::Config::Root& config) const {
    const glm::ivec2 cells = Util::Scale::divide(config.setup.dimensions, config.setup.resolution);
    const double h = double(float(config.setup.dimensions.x) / fullWorldWidth);
    const double lowestPlate = double(cells.x) * (double(levelRed) - double(lowestPlateRed)) * heightSpan * heightScale;
    return float(std::min(lowestPlate, 0.0) - 2.0 * noiseReach * h);
}

float Generator::pixelHeight(const Simulation::Worlds::Config::Root& config, glm::ivec2 position,
                             const glm::vec4& pixel) const {
    return showsPlate(pixel) ? landHeight(config, position, pixel.r) : seaFloor(config);
}

Generator::WaterFormat Generator::waterCell(const Simulation::Worlds::Config::Root& config, glm::ivec2 position) {
    const glm::ivec2 q = glm::clamp(Util::Scale::divide(position, config.setup.resolution), glm::ivec2(0),
                                    glm::ivec2(image->getWidth(), image->getHeight()) - 1);
    const float* p = image->getData(q.x, q.y);
    return Simulation::Worlds::Generators::landCell(pixelHeight(config, position, {p[0], p[1], p[2], p[3]}));
}

} // namespace Games::Components::Sandbox::Collision
