#pragma once

#include "Games/Components/Sandbox/Collision/LandShape.h"
#include "Games/Components/Sandbox/Collision/Plate.h"
#include "Graphics/Terrain/DataTextureProvider.h"
#include "Platform/Kit/Surface.h"
#include "Simulation/Worlds/Generators/Generator.h"

#include <glm/vec4.hpp>

#include <memory>
#include <vector>

namespace Simulation::Data::Layers {
class Layer;
}

namespace Graphics::Terrain {
class CollisionMesh;
}

namespace Games::Components::Sandbox::Collision {

// A world made from the sandbox's buckled plates: their top view over the
// chosen square, drawn once, sets the land's shape; two octaves of noise
// roughen it. The plates stand as low land out of the world's sea, which
// covers the floor where no plate shows; the land is softened past the
// picture's facets and nowhere steeper than `steepestSlope`. Everything but
// the land and the sea is the base's.
class Generator : public Simulation::Worlds::Generators::Generator, public Graphics::Terrain::DataTextureProvider {
public:
    // Red of a pixel that adds nothing to the noise; darker is higher.
    static constexpr float levelRed = 0.498f;
    // The picture is cleared to this before the plates are drawn; a plate's
    // face is opaque, so an alpha of 0 means no plate shows at that pixel.
    static constexpr glm::vec4 backgroundColour{0.15f, 0.15f, 0.15f, 0.0f};
    // The most the land rises per unit across between neighbouring cells
    // (about 37 degrees): steep mountainside, but one the camera follows and
    // water runs down instead of falling off.
    static constexpr float steepestSlope = 0.75f;
    static constexpr float seaLevel = 0.0f;

    // Draws the picture, so it needs the GL context. The layer must outlive
    // the generator. The selection is x0, z0, x1, z1 and square.
    Generator(const Simulation::Worlds::Config::Root& config, Simulation::Data::Layers::Layer& collision,
              const Plates& plates, const glm::vec4& selection);
    ~Generator() override;

    WaterFormat waterCell(const Simulation::Worlds::Config::Root& config, glm::ivec2 position) override;
    Graphics::Terrain::DataTexture getDataTexture(const Graphics::Terrain::DataTextureRequest& request) override;

    // The land height for a picture's red value at a map position.
    float landHeight(const Simulation::Worlds::Config::Root& config, glm::ivec2 position, float red) const;
    // The land height for a whole picture pixel (red, green, blue, alpha),
    // before it is shaped: a plate's pixel by its red, lifted by the noise's
    // reach so that a plate at rest is low land; a pixel where no plate
    // shows lies on the sea floor, so a square reaching past the plates ends
    // in sea there instead of a wall.
    float pixelHeight(const Simulation::Worlds::Config::Root& config, glm::ivec2 position,
                      const glm::vec4& pixel) const;
    // Where the background goes: below sea level by twice the most the noise
    // can add or take away, so a plate at rest stands above it.
    float seaFloor(const Simulation::Worlds::Config::Root& config) const;
    // How far a plate's land is lifted: the most the noise takes away.
    static float shoreLift(const Simulation::Worlds::Config::Root& config);
    // The land of every cell as the world gets it, shaped from the picture
    // with the settings the generator was made with.
    const HeightGrid& getLand() const { return land; }
    // Map units across one cell.
    static float cellWidth(const Simulation::Worlds::Config::Root& config);
    static bool showsPlate(const glm::vec4& pixel) { return pixel.a > 0.5f; }

    const Kit::Surface32f& getImage() const { return *image; }
    float getHeightScale() const { return heightScale; }

private:
    void makeMeshes();
    void drawPicture(glm::ivec2 cells);
    void shapeLand(const Simulation::Worlds::Config::Root& config);

    Simulation::Data::Layers::Layer& collision;
    Plates plates;
    glm::vec4 selection;
    std::vector<std::shared_ptr<Graphics::Terrain::CollisionMesh>> meshes;
    std::unique_ptr<Kit::Surface32f> image;
    float heightScale;
    HeightGrid land;
};

} // namespace Games::Components::Sandbox::Collision
