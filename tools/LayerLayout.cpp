// Writes the game's layer layout as a GLSL include, so the shaders read every
// shared layer by the same numbers as the game.
#include "GeneratedInclude.h"

#include "Simulation/Data/Layers/LayoutGlsl.h"

int main(int argc, char** argv) {
    return writeGeneratedInclude(argc, argv, "generate_layer_layout", Simulation::Data::Layers::Layout::glsl());
}
