/*
 * Keeps a height-map options record that is filled from the panel. Callers that know only the base
 * class reach it through getOptions, while heightmapOptions gives it with its own type.
 */
#pragma once

#include "Games/Components/Serialisation/ExportGUI.h"
#include "Simulation/Export/Heightmap/Options.h"

namespace Games::Components::Serialisation::Save {

class HeightmapData;

// The height-map image export screen: runs on the background task.
class HeightmapExport : public ExportGUI {
public:
    explicit HeightmapExport(HeightmapData& data);

    std::unique_ptr<Simulation::Export::Exporter> createExporter() const override;
    const Simulation::Export::Options& getOptions() const override { return options; }
    std::filesystem::path outputPath() const override;
    const Simulation::Export::Heightmap::Options& heightmapOptions() const { return options; }

protected:
    void fillOptions() override;

private:
    // A reference, so the panel must outlive this screen.
    HeightmapData& data;
    Simulation::Export::Heightmap::Options options;
};

} // namespace Games::Components::Serialisation::Save
