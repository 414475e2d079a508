#pragma once

#include "Games/Components/Serialisation/ExportGUI.h"
#include "Simulation/Export/Minecraft/Options.h"

namespace Games::Components::Serialisation::Save {

class MinecraftData;

// The Minecraft world export screen: runs on the background task.
class MinecraftExport : public ExportGUI {
public:
    explicit MinecraftExport(MinecraftData& data);

    std::unique_ptr<Simulation::Export::Exporter> createExporter() const override;
    const Simulation::Export::Options& getOptions() const override { return options; }
    std::filesystem::path outputPath() const override;
    const Simulation::Export::Minecraft::Options& minecraftOptions() const { return options; }

    // Blocks along the shorter side for the panel's size choice; a choice
    // off the list gives the smallest.
    static int worldSize(int sizeIndex);

protected:
    void fillOptions() override;

private:
    MinecraftData& data;
    Simulation::Export::Minecraft::Options options;
};

} // namespace Games::Components::Serialisation::Save
