#pragma once

#include "Games/DebugPages/SubInterface.h"
#include "Simulation/Biomes/Definitions.h"
#include "Simulation/Data/Array2D.h"
#include "Simulation/Data/Layers/Biomes/Formats.h"

#include <array>
#include <string>
#include <vector>

namespace Simulation::Biomes {
class Manager;
}
namespace Simulation::Worlds {
class World;
}

namespace Graphics::GUI::Interfaces::Debug {

// The "biomes" page: the raw biome layers under the cursor, the plant and
// grass drawing's tuning values, and the biome definitions edited in place
// (every edit rebuilds the biome buffers, so the land shows it next frame).
class Biomes : public SubInterface {
public:
    using AdditionalRow = Simulation::Data::Layers::Biomes::AdditionalRow;
    using BiomePoint = Simulation::Data::Layers::Biomes::BiomePoint;

    static constexpr int additionalRowCount = 4;
    static constexpr int biomeRowCount = 2;
    // Layer requests go out on every this many drawn frames of the open node.
    static constexpr int requestPeriod = 15;

    Biomes(Debug::Interface& debugInterface, Simulation::Worlds::World& world);

    void receiveData(const Simulation::Data::FetchResponse& response) override;
    void draw(const glm::ivec2& windowSize, const Simulation::Data::TimeElapsed& time) override;
    // Rows 0 to 3 of "additional", then rows 0 and 1 of "biome".
    void requestLayers();

    // The plant kinds' growth counters, as the "additional" rows pack them.
    static const std::vector<std::string>& channelNames();

private:
    void drawSimulationDebugging();
    void drawTreesChunk();
    void drawReceivedData();
    void drawBiomeRows(glm::ivec2 position);
    void drawChannels(glm::ivec2 position);
    void drawGeneralDisplay();
    void drawGrassRendering();
    void drawBiomeConfiguration();
    void saveBiomes();
    void resetChanges();

    // Kept for the trees chunk, which needs the world's objects service.
    Simulation::Worlds::World& world;
    Simulation::Biomes::Manager& biomesManager;
    Simulation::Biomes::Definitions* definitions;
    Simulation::Biomes::Definitions savedDefinitions;
    int frameCount = 0;
    std::array<Simulation::Data::Array2D<AdditionalRow>, additionalRowCount> additionalRows;
    std::array<Simulation::Data::Array2D<BiomePoint>, biomeRowCount> biomeRows;
    bool unsavedChanges = false;
};

} // namespace Graphics::GUI::Interfaces::Debug
