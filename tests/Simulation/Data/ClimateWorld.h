#pragma once

#include "WaterWorld.h"

#include "Simulation/Data/Operations/CalculateBiomes.h"
#include "Simulation/Data/Operations/IceFlow.h"
#include "Simulation/Data/Stores/Biome.h"
#include "Simulation/Data/Stores/Biomes/Additional.h"
#include "Simulation/Data/Stores/IceActivation.h"
#include "Simulation/Data/Stores/Rainfall.h"
#include "Simulation/Data/Stores/Sentinals.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The water test world with what the climate tests add: running any store at
// a level, and reading rows back as bytes or floats.
namespace ClimateWorldSupport {

using namespace WaterWorldSupport;

template <int N>
using Bytes = Simulation::Data::Array2D<std::array<std::uint8_t, N>>;
template <int N>
using Shorts = Simulation::Data::Array2D<std::array<std::uint16_t, N>>;

class ClimateWorld : public WaterWorld {
public:
    // The water world and the stores only the climate passes use: rainfall
    // (0.1 everywhere, as the generators start it), ice activation, the
    // sentinels and the biome's growth counters (zero), and the biome store.
    explicit ClimateWorld(glm::ivec2 size) : WaterWorld(size) {
        service.addStore(std::make_unique<Stores::Rainfall>(&service, 1, 1, size));
        service.addStore(std::make_unique<Stores::IceActivation>(
            &service, 1, 1, size, Simulation::Data::Operations::IceFlow::displayChunkDimensions()));
        service.addStore(std::make_unique<Stores::Sentinals>(&service, 1, 1, size));
        service.addStore(std::make_unique<Stores::Biomes::Additional>(&service, 1, 1, size));
        service.addStore(std::make_unique<Stores::Biome>(&service, config, 1, 1, size));
        for (const char* name : {"rainfall", "iceActivation", "sentinals", "additional"}) {
            service.getLayer(name, 1, {0, 0}, false);
            inputs[name] = service.findLayer(name, 1, {0, 0}).layer;
        }
        setRainfall(0.1f);
        // Integer rows take no writes from arrays: both buffers are cleared.
        const std::uint32_t zero = 0;
        for (const auto& buffer : input("sentinals").buffers)
            glClearTexImage(buffer->textures[0].texture->getId(), 0, GL_RED_INTEGER, GL_UNSIGNED_INT, &zero);
        input("additional").write(Simulation::Data::Array2D<std::array<std::uint32_t, 16>>(size, 1));
        const glm::ivec2 chunks = input("iceActivation").size;
        input("iceActivation").write(Simulation::Data::Array2D<std::array<float, 2>>(chunks, 1));
    }

    // The same normalised rainfall in every season and in force.
    void setRainfall(float rain) {
        Simulation::Data::Array2D<std::array<float, 10>> cells(size, 1);
        for (int i = 0; i < size.x * size.y; ++i) {
            cells.data()[i].fill(rain);
            cells.data()[i][9] = 0.0f;
        }
        input("rainfall").write(cells);
    }

    // One update of a store at a level, as the world marks it.
    void run(const std::string& name, int level = 1) {
        service.invalidateStore(name, level);
        service.getLayer(name, 1, {0, 0}, false);
    }
    Layers::Layer& layer(const std::string& name) { return *service.getLayer(name, 1, {0, 0}, true).layer; }

    template <typename T>
    Simulation::Data::Array2D<T> readAs(const std::string& name, unsigned row) {
        return Simulation::Data::Array2D<T>(layer(name).readRow(row));
    }

    // Land heights only, everything else neutral.
    void writeLand(const std::function<float(glm::ivec2)>& landAt) {
        write([&](glm::ivec2 p) {
            Cell cell;
            cell.land = landAt(p);
            return cell;
        });
    }

    // Fresh lava of the given depth (hot, not moving); 0 for none.
    void writeLava(const std::function<float(glm::ivec2)>& depthAt) {
        Simulation::Data::Array2D<std::array<float, 16>> lava(size, 1);
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x) {
                auto& cell = lava.at({x, y});
                cell.fill(0.0f);
                cell[0] = depthAt({x, y});
                cell[10] = -16.0f;
                cell[11] = cell[0] > 0.0f ? 1.0f : 0.0f;
            }
        layer("lava").write(lava);
    }

    // Sums a channel of a float row over the map.
    double total(const std::string& name, unsigned row, int channel) {
        const auto values = readAs<std::array<float, 4>>(name, row);
        double sum = 0.0;
        for (int i = 0; i < size.x * size.y; ++i)
            sum += values.data()[i][std::size_t(channel)];
        return sum;
    }
};

// One hand-made climate: its yearly average, rainfall in millimetres a year,
// water depth, lava depth, whether ice shows, the biome it makes (for the
// tests that check it), and its ground: the land's height in the middle of
// the stripe, its rise per run across the stripe and the dirt over the rock.
struct Climate {
    const char* what;
    float celsius;
    float millimetres;
    float water = 0.0f;
    float lava = 0.0f;
    bool ice = false;
    int biome = -1;
    float land = 10.0f;
    float slope = 0.0f;
    float dirt = 32.0f;
};

// Writes the climate of stripe i (columns 8i to 8i + 7) into every input.
inline void writeClimateStripes(ClimateWorld& world, const std::vector<Climate>& stripes) {
    auto stripeOf = [&](glm::ivec2 p) { return stripes[std::size_t(p.x / 8) % stripes.size()]; };
    // The world's cells are a map unit apart: a stripe rises by its slope a cell.
    world.write([&](glm::ivec2 p) {
        const Climate& c = stripeOf(p);
        Cell cell;
        cell.land = c.land + c.slope * (float(p.x % 8) - 3.5f);
        cell.water = c.water;
        cell.dirt = c.dirt;
        return cell;
    });
    world.writeLava([&](glm::ivec2 p) { return stripeOf(p).lava; });
    Array2D<std::array<float, 6>> temperature(world.size, 1);
    Array2D<std::array<float, 10>> rainfall(world.size, 1);
    Array2D<std::array<float, 8>> ice(world.size, 1);
    for (int y = 0; y < world.size.y; ++y)
        for (int x = 0; x < world.size.x; ++x) {
            const Climate& c = stripeOf({x, y});
            const float byte = (128.0f + 2.0f * c.celsius + 0.5f) / 255.0f;
            temperature.at({x, y}) = {byte, byte, 0.0f, 0.0f, 0.0f, 0.0f};
            rainfall.at({x, y}).fill(c.millimetres /
                                     Simulation::Data::Operations::CalculateBiomes::rainfallNormalisedToDisplayMillimetres);
            ice.at({x, y}) = {c.ice ? 5.0f : 0.0f, 0, 0, 0, 0, 0, c.ice ? 1.0f : 0.0f, 0};
        }
    world.layer("temperature").write(temperature);
    world.layer("rainfall").write(rainfall);
    world.layer("ice").write(ice);
}

// Temperature bytes read (b - 128) x 0.5 degrees.
inline float celsius(std::uint8_t byte) { return (float(byte) - 128.0f) * 0.5f; }

} // namespace ClimateWorldSupport
