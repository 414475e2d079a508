/*
 * Turns a key into one line of text; the name goes in unquoted and unescaped.
 */
#include "Simulation/Data/LayerKey.h"

#include <fmt/format.h>

namespace Simulation::Data {

std::string LayerKey::describe() const {
    return fmt::format("name={} res={} offset=ivec2({}, {})", name, resolution, offset.x, offset.y);
}

} // namespace Simulation::Data
