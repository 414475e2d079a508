#pragma once

#include "Simulation/Data/Layers/BiomeIds.h"

#include <cctype>
#include <string>

namespace Simulation::Data::Layers::BiomeIds {

// The biome list as GLSL: "const int BIOME_NAME = id;" for every biome,
// BIOME_COUNT, the plant kinds as "const int KIND_NAME = channel;" with
// KIND_COUNT, the palette image's rows as BIOME_PALETTE_*, and
// BIOME_KIND[BIOME_COUNT], each biome's plant kind or -1.
// The build writes it to "shaders/generated/biome_ids.glsl".
inline std::string upper(std::string_view name) {
    std::string text;
    for (const char c : name) {
        // camelCase and snake_case alike become SNAKE_CASE.
        if (std::isupper(static_cast<unsigned char>(c)) && !text.empty())
            text += '_';
        text += char(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

inline std::string glsl() {
    std::string text = "// Written by the build from the game's biome list; edit BiomeIds.h, not this.\n";
    for (const Named& biome : all)
        text += "const int BIOME_" + upper(biome.name) + " = " + std::to_string(biome.id) + ";\n";
    text += "const int BIOME_COUNT = " + std::to_string(count) + ";\n";
    for (std::size_t kind = 0; kind < kindNames.size(); ++kind)
        text += "const int KIND_" + upper(kindNames[kind]) + " = " + std::to_string(kind) + ";\n";
    text += "const int KIND_COUNT = " + std::to_string(Kind::count) + ";\n";
    text += "const int BIOME_PALETTE_GROUND = " + std::to_string(PaletteRow::ground) + ";\n";
    text += "const int BIOME_PALETTE_GRASS = " + std::to_string(PaletteRow::grass) + ";\n";
    text += "const int BIOME_PALETTE_TREES = " + std::to_string(PaletteRow::trees) + ";\n";
    text += "const int BIOME_PALETTE_SHRUBS = " + std::to_string(PaletteRow::shrubs) + ";\n";
    text += "const int BIOME_KIND[" + std::to_string(count) + "] = int[" + std::to_string(count) + "](";
    for (std::size_t i = 0; i < all.size(); ++i)
        text += (i ? ", " : "") + std::to_string(all[i].kind);
    text += ");\n";
    return text;
}

} // namespace Simulation::Data::Layers::BiomeIds
