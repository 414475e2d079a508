#pragma once

#include "Simulation/Data/Layers/Layout.h"

#include <cstdio>
#include <string>

namespace Simulation::Data::Layers::Layout {

// The layer layout as GLSL: "#define NAME channel" and "#define NAME_ROW row"
// for every named channel, a float constant for every shared value, a uint
// for every bit field and limit, the rock codes' type table, the rule of
// which rock codes hold a layer and the rule of where in its cell a plant
// stands. The build writes it to "shaders/generated/layer_layout.glsl" for
// the passes, the meshes and the checks to include.
inline std::string glsl() {
    std::string text = "// Written by the build from the game's layer layout; edit Layout.h, not this.\n";
    for (const NamedChannel& named : namedChannels) {
        const std::string name(named.name);
        text += "#define " + name + " " + std::to_string(named.at.channel) + "\n";
        text += "#define " + name + "_ROW " + std::to_string(named.at.row) + "\n";
    }
    for (const NamedValue& named : namedValues) {
        // Enough digits that the shader's float is the game's float.
        char digits[64];
        std::snprintf(digits, sizeof(digits), "%.9g", double(named.value));
        std::string literal(digits);
        if (literal.find_first_of(".e") == std::string::npos)
            literal += ".0";
        text += "const float " + std::string(named.name) + " = " + literal + ";\n";
    }
    for (const NamedWord& named : namedWords)
        text += "const uint " + std::string(named.name) + " = " + std::to_string(named.value) + "u;\n";
    text += "const int ROCK_TYPE_INDEX_OF_CODE[" + std::to_string(Rock::typeIndexOfCode.size()) + "] = int[" +
            std::to_string(Rock::typeIndexOfCode.size()) + "](";
    for (std::size_t i = 0; i < Rock::typeIndexOfCode.size(); ++i)
        text += (i ? ", " : "") + std::to_string(Rock::typeIndexOfCode[i]);
    text += ");\n";
    text += std::string(Rock::holdsLayerGlsl) + "\n";
    text += std::string(PlantGround::placeInCellGlsl) + "\n";
    return text;
}

} // namespace Simulation::Data::Layers::Layout
