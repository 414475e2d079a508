#pragma once

#include "Simulation/Data/Array2D.h"
#include "Simulation/Data/Layers/DebugOutput.h"
#include "Simulation/Data/Layers/Flood.h"
#include "Simulation/Data/Layers/Ice.h"
#include "Simulation/Data/Layers/Lava.h"
#include "Simulation/Data/Layers/RockProperties.h"
#include "Simulation/Data/Layers/Temperature.h"
#include "Simulation/Data/Layers/Water.h"
#include "Simulation/Data/Stores/DebugOutput.h"
#include "Simulation/Data/Stores/Flood.h"
#include "Simulation/Data/Stores/Ice.h"
#include "Simulation/Data/Stores/Lava.h"
#include "Simulation/Data/Stores/Store.h"
#include "Simulation/Data/Stores/Temperature.h"
#include "Simulation/Data/Stores/Water.h"
#include "Simulation/Data/UpdateService.h"
#include "Simulation/Worlds/Config/Root.h"

#include <epoxy/gl.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>

// A world of just the water store and the layers it reads, for the water
// tests and benchmarks: the real stores of lava, temperature, ice, debug
// output and flood, and a passive stand-in for the rock properties until its
// store lands, holding a layer of its real class. The caller fills the inputs
// (neutral values by default: no lava, no ice, no flood, 20 degrees, dirt
// over rock); only the water store runs unless a test asks another.
namespace WaterWorldSupport {

using namespace Simulation::Data;

// A store that only holds its layer, at one resolution: created on first use
// at chunk (0, 0), never changed by an update.
template <typename LayerClass>
class StandInStore : public Stores::Store {
public:
    StandInStore(Stores::Manager* manager, std::string name, glm::ivec2 size, int resolution = 1)
        : Store(manager, resolution, resolution, size, std::move(name), 1, -1, GL_RGBA32F) {}

    std::shared_ptr<Layers::Layer> createLayer(int resolution, glm::ivec2 position, glm::ivec2 size) override {
        if (position != glm::ivec2(0, 0))
            return nullptr;
        return std::make_shared<LayerClass>(size, position, resolution);
    }
    void update(LayerLookup& result, Stores::StoreChunk& entry, bool run) override {
        if (run)
            result.layer = entry.layer;
    }
};

// One cell as a test describes it.
struct Cell {
    float land = 0.0f;
    float water = 0.0f;
    float sediment = 0.0f;
    float groundWater = 0.0f;
    // Water added per step (the "waterAdd" channel the rainfall copy fills).
    float rain = 0.0f;
    // The primary flow direction, 1 everywhere as a loaded world starts.
    float flowDirection = 1.0f;
    // Flood water over the cell and the load it carries.
    float floodHeight = 0.0f;
    float floodSediment = 0.0f;
    float dirt = 32.0f;
    float rockType = 1.0f;
    float rockDepth = 9999.0f;
};

using Row = Array2D<std::array<float, 4>>;

class WaterWorld {
public:
    static constexpr float neutralCelsius = 20.0f;

    explicit WaterWorld(glm::ivec2 size) : size(size) {
        service.addStore(std::make_unique<Stores::Lava>(&service, 1, 1, size));
        addStandIn<Layers::RockProperties>("rockProperties");
        service.addStore(std::make_unique<Stores::Temperature>(&service, config, 1, 1, size));
        service.addStore(std::make_unique<Stores::Ice>(&service, config, 1, 1, size));
        service.addStore(std::make_unique<Stores::DebugOutput>(&service, 1, 1, size));
        service.addStore(std::make_unique<Stores::Flood>(&service, 1, 1, size));
        auto owned = std::make_unique<Stores::Water>(&service, config, 1, 1, size);
        store = owned.get();
        service.addStore(std::move(owned));
        // The first lookup makes each layer; the stores that wait for the
        // water return none from it, so the layer is then taken as it is.
        for (const char* name : Stores::Water::inputNames) {
            service.getLayer(name, 1, {0, 0}, false);
            inputs[name] = service.findLayer(name, 1, {0, 0}).layer;
        }
        fillNeutralInputs();
        water = service.getLayer("water", 1, {0, 0}, false).layer;
    }

    // Writes the water layer and the rock properties from the cells.
    void write(const std::function<Cell(glm::ivec2)>& cellAt) {
        Array2D<std::array<float, 16>> waterCells(size, 1);
        Array2D<std::array<float, 8>> rockCells(size, 1);
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x) {
                const Cell cell = cellAt({x, y});
                auto& w = waterCells.at({x, y});
                w[0] = cell.land;
                w[1] = cell.water;
                w[2] = cell.land + cell.water;
                w[3] = cell.land + cell.water;
                w[8] = cell.flowDirection;
                w[9] = cell.groundWater;
                w[10] = cell.rain;
                w[12] = cell.floodSediment;
                w[13] = cell.sediment;
                w[14] = cell.floodHeight;
                rockCells.at({x, y}) = {0.0f, cell.dirt, cell.rockType, cell.rockDepth, 0.0f, 0.0f, 0.0f, 0.0f};
            }
        water->write(waterCells);
        input("rockProperties").write(rockCells);
    }

    // One update of the water store at the level the world would ask.
    void step(int level = 2) {
        service.invalidateStore("water", level);
        service.getLayer("water", 1, {0, 0}, false);
    }
    void steps(int count, int level = 2) {
        for (int i = 0; i < count; ++i)
            step(level);
    }

    Row read(Layers::Layer& layer, unsigned row) const { return Row(layer.readRow(row)); }
    Row readWater(unsigned row) const { return read(*water, row); }

    Layers::Layer& input(const std::string& name) { return *inputs.at(name); }

    glm::ivec2 size;
    Simulation::Worlds::Config::Root config;
    UpdateService service;
    Stores::Water* store = nullptr;
    std::shared_ptr<Layers::Layer> water;
    std::map<std::string, std::shared_ptr<Layers::Layer>> inputs;

private:
    template <typename LayerClass>
    void addStandIn(const std::string& name) {
        service.addStore(std::make_unique<StandInStore<LayerClass>>(&service, name, size));
    }

    void fillNeutralInputs() {
        input("lava").write(Array2D<std::array<float, 16>>(size, 1));
        input("ice").write(Array2D<std::array<float, 8>>(size, 1));
        input("flood").write(Array2D<std::array<float, 4>>(size, 1));
        input("debugOutput").write(Array2D<std::array<float, 8>>(size, 1));
        // Temperature bytes read (b - 128) x 0.5 degrees; the half keeps the
        // byte from truncating one short.
        Array2D<std::array<float, 6>> temperature(size, 1);
        const float byte = (neutralCelsius / 0.5f + 128.0f + 0.5f) / 255.0f;
        for (int i = 0; i < size.x * size.y; ++i)
            temperature.data()[i] = {byte, byte, 0.0f, 0.0f, 0.0f, 0.0f};
        input("temperature").write(temperature);
        input("rockProperties").write(Array2D<std::array<float, 8>>(size, 1));
    }
};

} // namespace WaterWorldSupport
