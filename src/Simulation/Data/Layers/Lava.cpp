/*
 * Describes lava as four double-buffered RGBA32F rows, sixteen named channels in all.
 */
#include "Simulation/Data/Layers/Lava.h"

#include <epoxy/gl.h>

namespace Simulation::Data::Layers {

const Shape& Lava::shape() {
    // Only the first row's border colour is not zero: its first channel, lavaHeight, is -8.
    static const Shape kind = Shape::uniform(
        4, GL_RGBA32F, {glm::vec4(-8.0f, 0.0f, 0.0f, 0.0f), glm::vec4(0.0f), glm::vec4(0.0f), glm::vec4(0.0f)}, true);
    return kind;
}

Lava::Lava(glm::ivec2 size, glm::ivec2 offset, int resolution) : Layer(shape(), size, offset, resolution, "lava") {}

const std::vector<std::string>& Lava::channelNames() const {
    // A name's index is row x 4 + channel: temperature at 11 lies in row 2, channel 3.
    static const std::vector<std::string> names{
        "lavaHeight", "addedLava", "unused2", "landAdd", "flows0", "flows1", "flows2", "flows3", "textureOffsetX",
        "textureOffsetZ", "lavaDisplayHeight", "temperature", "lavaGenerateThisStep", "lavaAdd", "phaseShift",
        "lavaGenerateEachStep"};
    return names;
}

} // namespace Simulation::Data::Layers
