/*
 * Checks a stem step by step and throws at the first rule it breaks, with the caller's word for it
 * in the text. Both slashes are refused on every platform, while a stem such as "a..b" passes,
 * since ".." is refused only as the whole name.
 */
#include "Simulation/Worlds/Serialisation/FileStem.h"

#include "Simulation/Worlds/Serialisation/Exception.h"

#include <fmt/format.h>

namespace Simulation::Worlds::Serialisation {

void checkFileStem(const std::string& stem, const std::string& what) {
    if (stem.empty())
        throw Exception(fmt::format("The {} is empty", what));
    if (stem == "." || stem == "..")
        throw Exception(fmt::format("The {} \"{}\" names a folder, not a file", what, stem));
    // Not echoed: the text would end at the NUL.
    if (stem.find('\0') != std::string::npos)
        throw Exception(fmt::format("The {} holds a NUL character", what));
    if (stem.find_first_of("/\\") != std::string::npos)
        throw Exception(fmt::format("The {} \"{}\" holds a folder separator", what, stem));
}

} // namespace Simulation::Worlds::Serialisation
