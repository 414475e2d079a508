#pragma once

#include "Simulation/Biomes/BufferEntries.h"
#include "Simulation/Biomes/Definitions.h"
#include "Simulation/Data/Array2D.h"

#include "Graphics/Terrain/BiomeTextures.h"
#include "Graphics/Terrain/Biomes/PlantAtlases.h"
#include "Platform/Kit/Surface.h"
#include "Platform/Kit/gl/Texture2d.h"
#include "Platform/Kit/gl/Texture3d.h"
#include "Platform/Kit/gl/Vbo.h"

#include <glm/vec2.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Simulation::Biomes {

// Everything the GPU needs to know about biomes and plants: the definitions,
// the plant atlases and positions, the biome palette and images, and the
// four shader-storage buffers (plants, biomes, yields, existing buildings)
// the plant passes and the terrain meshes bind to points 0 to 3. Main
// thread only, except `plantPositions`, which the depth sorting reads from
// its own thread once the first load has built it.
class Manager : public Graphics::Terrain::BiomeTextures, public Graphics::Terrain::Biomes::PlantAtlases {
public:
    static constexpr int expectedBiomes = 16;
    static constexpr float atlasSide = 4096.0f;

    // Where the manager reads and writes. The asset folder is never written:
    // edited biomes go to the user folder, and the user's copy of a
    // definition file is read in preference to the asset's.
    struct Sources {
        std::filesystem::path configFolder; // plants_processed.nbt, biomes.nbt
        std::filesystem::path imageFolder;  // the images, by their names
        std::filesystem::path userFolder;   // the user's config folder

        // The asset folder's and the user folder's "config", the asset images.
        static Sources standard();
        std::filesystem::path plantFile() const;
        std::filesystem::path biomeFile() const;
        std::filesystem::path biomeSavePath() const;
        std::filesystem::path image(const std::string& name) const;
    };

    // The GPU records of a set of definitions, atlas pixels divided by `size`.
    struct Records {
        std::vector<PlantBufferEntry> plants;
        std::vector<BiomeBufferEntry> biomes;
    };

    // The one manager, made and loaded on first use; a failed load leaves
    // none, and the next call tries again. It is then also what the land
    // draws its biome textures from.
    static Manager& instance();
    // The one manager if it has been made, without making it: for work off
    // the main thread, which must never load it (that needs the GL context).
    static std::shared_ptr<const Manager> loaded();
    // Puts another manager in the one's place (tests with their own
    // definitions); it also becomes what the land draws from. Returns the
    // one it replaced.
    static std::shared_ptr<Manager> replaceInstance(std::shared_ptr<Manager> manager);

    // Loads everything from the sources (a GL context must be current).
    explicit Manager(Sources sources);
    ~Manager() override;
    Manager(const Manager&) = delete;
    Manager& operator=(const Manager&) = delete;

    // Re-reads the definitions and images and rebuilds every buffer; plant
    // positions are kept once built.
    void loadAll();
    // After the biomes were edited: new plant, biome and yield buffers.
    void rebuild();
    void placePlants(glm::vec2 size);
    static Records placeRecords(const Definitions& definitions, glm::vec2 size);
    void bindBuffers() override;
    // Exactly 8 entries, or nothing changes.
    void setExistingBuildings(const std::vector<ExistingBuilding>& buildings);
    // Writes the biomes into the user folder; returns the file written.
    // Throws FileNotLoadable when it cannot be written.
    std::filesystem::path saveBiomes();
    // After a load: keeps a user copy of the biomes only while it says
    // something the game's own file does not. Throws as saveBiomes does.
    void writeBackBiomes();
    // Element (x, y) is (red, green) / 255 of pixel (x, y) of
    // "plant_positions.png", rows counted from the top.
    const Data::Array2D<glm::vec2>& plantPositions();

    Kit::gl::Texture2dRef paletteTexture() override { return palette; }
    Kit::gl::Texture2dRef getPaletteTexture() const { return palette; }
    Kit::gl::Texture3dRef overlayTextures() override { return biomeImages; }
    // The plant atlases are drawn in play only and take half a gigabyte,
    // which a driver without a GPU keeps in the process: they are uploaded at
    // the first draw that asks for them, and dropped when the last hold on
    // them ends (a game's display holds them), so the menu does without.
    Kit::gl::Texture3dRef plantColours() override;
    Kit::gl::Texture3dRef plantNormals() override;
    bool plantAtlasesLoaded() const { return plantColoursTexture && plantNormalsTexture; }
    // A hold on the plant atlases: taking the first starts their decoding;
    // when the last one ends, the one manager's atlases and any of their
    // pixels still waiting are let go. Main thread only.
    using AtlasHold = std::shared_ptr<void>;
    static AtlasHold holdPlantAtlases();
    void dropPlantAtlases();
    // The positions as the plant meshes' depth sort reads them.
    Graphics::Terrain::Biomes::PlantOffsets plantOffsets() override;
    Kit::gl::Texture3dRef plantColourAtlas() const { return plantColoursTexture; }
    Kit::gl::Texture3dRef plantNormalAtlas() const { return plantNormalsTexture; }

    // The plant built in at index 0 and the two water plants at the end.
    static PlantDefinition nothingPlant();
    static PlantDefinition lilyPlant();
    static PlantDefinition hyacinthPlant();

    Sources sources;
    std::vector<PlantBufferEntry> plantEntries;
    std::vector<BiomeBufferEntry> biomeEntries;
    std::vector<YieldRow> yieldTable;
    std::vector<ExistingBuilding> existingBuildings;
    Kit::gl::Texture3dRef plantColoursTexture;
    Kit::gl::Texture3dRef plantNormalsTexture;
    Kit::gl::Texture2dRef plantPositionsTexture;
    Kit::gl::Texture2dRef palette;
    Kit::gl::VboRef plantBuffer, biomeBuffer, yieldBuffer, existingBuildingsBuffer;
    // Layer b: the image of biome b; the intensity image last.
    Kit::gl::Texture3dRef biomeImages;
    std::vector<Kit::gl::Texture2dRef> biomeImageTextures;
    Definitions definitions;
    // The definition lists, as the biome debug page edits them.
    std::vector<BiomeDefinition>& biomes = definitions.biomes;
    std::vector<PlantDefinition>& plants = definitions.plants;

private:
    Data::Array2D<glm::vec2> positions;

    void readDefinitions();
    // FileNotLoadable when a named biome of the file stands at another's place.
    static void checkBiomeOrder(const std::vector<BiomeDefinition>& read, const std::filesystem::path& path);
    void loadAtlases();
    void loadPlantAtlases();
    void loadBiomeImages();
    void buildPlantPositions();
    void buildPlantPositions(const Kit::Surface8u& pixels);
};

} // namespace Simulation::Biomes
