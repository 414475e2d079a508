#include "Games/Components/Sandbox/Collision/Generator.h"

#include "Games/Components/Sandbox/Collision/LandShape.h"
#include "Games/Components/Sandbox/Collision/LayerTexture.h"
#include "Graphics/Lighting.h"
#include "Graphics/Terrain/CollisionMesh.h"
#include "Graphics/Terrain/MeshPool.h"
#include "Platform/Kit/CameraOrtho.h"
#include "Platform/Kit/gl/Context.h"
#include "Platform/Kit/gl/Fbo.h"
#include "Platform/Kit/gl/Scoped.h"
#include "Simulation/Data/Layers/Layer.h"
#include "Simulation/Data/Layers/Layout.h"
#include "Simulation/Worlds/Config/Root.h"
#include "Simulation/Worlds/Generators/ValueNoise.h"
#include "Util/Assert.h"
#include "Util/Scale.h"

#include <epoxy/gl.h>
#include <glm/common.hpp>

#include <algorithm>
#include <cmath>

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
// The picture shows each facet of the plates' mesh; finer than about a
// quarter of a sandbox cell it holds nothing of the fold but the facets'
// edges, so the land is softened over that much.
constexpr float smoothingUnits = 0.25f;

} // namespace

Generator::Generator(const Simulation::Worlds::Config::Root& config, Simulation::Data::Layers::Layer& collision,
                     const Plates& plates, const glm::vec4& selection)
    : collision(collision), plates(plates), selection(selection),
      heightScale(16.0f / (selection.z - selection.x)) {
    makeMeshes();
    drawPicture(Util::Scale::divide(config.setup.dimensions, config.setup.resolution));
    shapeLand(config);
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
}

// The picture's heights, softened past its facets, then lifted wherever the
// land would fall away more steeply than a camera can follow or water can
// run: the crust squeezed up where the plates met stands as a ridge with
// flanks, not as fins a cell wide.
void Generator::shapeLand(const Simulation::Worlds::Config::Root& config) {
    const glm::ivec2 size{image->getWidth(), image->getHeight()};
    land = HeightGrid(size, config.setup.resolution);
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) {
            const float* p = image->getData(x, y);
            land.at({x, y}) = pixelHeight(config, Util::Scale::multiply(glm::ivec2(x, y), config.setup.resolution),
                                          {p[0], p[1], p[2], p[3]});
        }
    const float cellsPerUnit = float(size.x) / std::max(selection.z - selection.x, 1e-3f);
    smoothHeights(land, int(std::lround(cellsPerUnit * smoothingUnits)));
    limitSlope(land, steepestSlope * cellWidth(config));
}

float Generator::cellWidth(const Simulation::Worlds::Config::Root& config) {
    return Util::Scale::multiplyF(glm::vec2(1.0f), config.setup.resolution).x;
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

float Generator::seaFloor(const Simulation::Worlds::Config::Root& config) const { return -2.0f * shoreLift(config); }

float Generator::shoreLift(const Simulation::Worlds::Config::Root& config) {
    return float(noiseReach * double(float(config.setup.dimensions.x) / fullWorldWidth));
}

float Generator::pixelHeight(const Simulation::Worlds::Config::Root& config, glm::ivec2 position,
                             const glm::vec4& pixel) const {
    return showsPlate(pixel) ? landHeight(config, position, pixel.r) + shoreLift(config) : seaFloor(config);
}

Generator::WaterFormat Generator::waterCell(const Simulation::Worlds::Config::Root& config, glm::ivec2 position) {
    namespace Water = Simulation::Data::Layers::Layout::Water;
    const glm::ivec2 q = glm::clamp(Util::Scale::divide(position, config.setup.resolution), glm::ivec2(0),
                                    land.size - 1);
    const float height = land.at(q);
    WaterFormat cell = Simulation::Worlds::Generators::landCell(height);
    // The world's sea stands at its level over all land below it; dry land
    // is left as the base leaves it.
    if (height < seaLevel) {
        cell.values[Water::waterDepth.element] = seaLevel - height;
        cell.values[Water::surfaceHeight.element] = seaLevel;
        cell.values[Water::displayHeight.element] = seaLevel;
    }
    return cell;
}

} // namespace Games::Components::Sandbox::Collision
