#pragma once

#include "Simulation/Export/Options.h"

#include <filesystem>
#include <string>

namespace Games::Components::Serialisation::Image {

// A zoomable image export as its panel sets it up.
class Options : public Simulation::Export::Options {
public:
    // World units one finest tile covers.
    float tileScale = 128.0f;
    std::filesystem::path folder;
    // The export's own folder inside `folder`.
    std::string name;
    // Trees and grass are drawn as far as the view reaches while exporting.
    bool renderTrees = false;
    bool renderGrass = false;

    std::filesystem::path exportPath() const { return folder / name; }
};

} // namespace Games::Components::Serialisation::Image
