#pragma once

#include "WaterWorld.h"

#include "Graphics/Terrain/NormalsTexture.h"
#include "Simulation/Data/Layers/Biomes/Biome.h"
#include "Simulation/Data/Stores/LandHeight.h"
#include "Simulation/Data/Stores/Plants.h"
#include "Simulation/Data/Stores/Shrubs.h"
#include "Simulation/Data/Stores/Trees.h"
#include "Simulation/Data/Stores/WaterOffset.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

// The water test world with the layers derived from it: the water offset
// (with the "normals" volume), land height, plants, trees and shrubs stores,
// and a biome stand-in whose cells the tests write. Everything at
// resolution 1; the plant chunks are 512 cells.
namespace DerivedWorldSupport {

using namespace WaterWorldSupport;

// One cell of the biome layer as the biome pass writes it.
struct BiomeCell {
    int id1 = 15;
    float coverage1 = 1.0f;
    int id2 = 15;
    float grassCoverage = 0.0f;
};

class DerivedWorld : public WaterWorld {
public:
    explicit DerivedWorld(glm::ivec2 size, bool withNormals = true) : WaterWorld(size) {
        service.addStore(std::make_unique<Stores::WaterOffset>(&service, 1, 1, size));
        service.addStore(std::make_unique<Stores::LandHeight>(&service, -8, 128, size, 1));
        service.addStore(std::make_unique<Stores::Plants>(&service, 1));
        service.addStore(std::make_unique<Stores::Trees>(&service, 1, 1));
        service.addStore(std::make_unique<Stores::Shrubs>(&service, 1, 1));
        service.addStore(std::make_unique<StandInStore<Layers::Biomes::Biome>>(&service, "biome", size));
        if (withNormals) {
            normals = Graphics::Terrain::createNormalsTexture(size);
            service.addNamedLayer("normals", normals);
        }
        service.getLayer("biome", 1, {0, 0}, false);
        writeBiomes([](glm::ivec2) { return BiomeCell{}; });
    }

    void writeBiomes(const std::function<BiomeCell(glm::ivec2)>& cellAt) {
        Array2D<std::array<float, 12>> cells(size, 1);
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x) {
                const BiomeCell cell = cellAt({x, y});
                // Bytes truncate: the half keeps an id from landing one short.
                cells.at({x, y}) = {(float(cell.id1) + 0.5f) / 255.0f, cell.coverage1, 0.0f, 0.0f,
                                    (float(cell.id2) + 0.5f) / 255.0f, 1.0f - cell.coverage1, 0.0f, 0.0f,
                                    0.0f, cell.grassCoverage, 0.0f, 0.0f};
            }
        biome().write(cells);
    }

    // Writes the water offset layer's front rows directly.
    void writeOffsets(const std::function<glm::vec4(glm::ivec2)>& offsetAt) {
        Array2D<std::array<float, 4>> cells(size, 1);
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x) {
                const glm::vec4 v = offsetAt({x, y});
                cells.at({x, y}) = {v.x, v.y, v.z, v.w};
            }
        layer("waterOffset").write(cells);
    }

    // One update of a store's entry, as the world would mark it.
    Layers::Layer* run(const std::string& name, int resolution = 1, glm::ivec2 position = {0, 0}) {
        service.invalidateStore(name, 1);
        return service.findOrUpdateSync(name, resolution, position).get();
    }
    Layers::Layer& layer(const std::string& name, int resolution = 1, glm::ivec2 position = {0, 0}) {
        if (!service.findLayer(name, resolution, position).layer)
            service.getLayer(name, resolution, position, false);
        return *service.findLayer(name, resolution, position).layer;
    }
    Layers::Layer& biome() { return *service.findLayer("biome", 1, {0, 0}).layer; }

    Row readRow(const std::string& name, unsigned row, int resolution = 1, glm::ivec2 position = {0, 0}) {
        return read(layer(name, resolution, position), row);
    }

    Kit::gl::Texture3dRef normals;
};

} // namespace DerivedWorldSupport
