#pragma once

#include "Simulation/Biomes/ParseError.h"

#include "Util/Serialisation/NBT/Cast.h"
#include "Util/Serialisation/NBT/Lists.h"
#include "Util/Serialisation/NBT/Tags.h"

#include <fmt/format.h>

#include <memory>
#include <string>
#include <vector>

// What the definition records share to read and write their tags: typed
// reads that throw the NBT "Expected {} to be {}" error, the attribute count
// check, and list-length bounds. Only the records' own files include it.
namespace Simulation::Biomes::RecordTags {

using namespace Util::Serialisation::NBT;

inline float floatOf(const Tag& tag) { return cast<TagFloat>(tag).value; }
inline std::int32_t intOf(const Tag& tag) { return cast<TagInt>(tag).value; }
inline const std::string& stringOf(const Tag& tag) { return cast<TagString>(tag).value; }
inline const TagList& listOf(const Tag& tag) { return cast<TagList>(tag); }

// A record with a different number of recognised keys than it needs.
inline void requireHits(int hits, int required, const char* message) {
    if (hits != required)
        throw ParseError(message);
}

// List lengths outside what the records hold.
inline void requireAtMost(const TagList& list, const char* key, std::size_t most) {
    if (list.children.size() > most)
        throw ParseError(fmt::format("{} may have at most {} entries but has {}", key, most, list.children.size()));
}
inline void requireAtLeast(const TagList& list, const char* key, std::size_t least) {
    if (list.children.size() < least)
        throw ParseError(fmt::format("{} needs at least {} entries but has {}", key, least, list.children.size()));
}

inline std::unique_ptr<TagFloat> floatTag(const char* name, float value) {
    return std::make_unique<TagFloat>(name, value);
}
inline std::unique_ptr<TagInt> intTag(const char* name, std::int32_t value) {
    return std::make_unique<TagInt>(name, value);
}

// A list of compounds (element type 10), which may be empty.
inline std::unique_ptr<TagList> compoundList(std::vector<TagPtr> elements, const char* name) {
    return std::make_unique<TagList>(std::move(elements), name, TagCompoundId);
}

} // namespace Simulation::Biomes::RecordTags
