/*
 * Narrows a tag to a compound without copying, so the result lives no longer than the tag.
 */
#include "Simulation/Export/Minecraft/TagReading.h"

#include "Simulation/Export/Minecraft/FileNotImportable.h"

namespace Simulation::Export::Minecraft {

const Util::Serialisation::NBT::TagCompound& compoundOr(const Util::Serialisation::NBT::Tag& tag,
                                                        const std::string& reason) {
    // The pointer form yields null instead of throwing std::bad_cast, which leaves room for the
    // caller's reason.
    const auto* compound = dynamic_cast<const Util::Serialisation::NBT::TagCompound*>(&tag);
    if (!compound)
        throw FileNotImportable(reason);
    return *compound;
}

} // namespace Simulation::Export::Minecraft
