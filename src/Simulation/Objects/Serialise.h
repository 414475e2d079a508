#pragma once

#include "Util/Serialisation/NBT/Tags.h"

#include <cstdint>
#include <filesystem>
#include <memory>

namespace Entities {
class Registry;
}

namespace Simulation::Objects {

namespace Components {
struct Building;
struct Currency;
struct CurrencyRoot;
struct Efficiency;
struct EfficiencyLine;
struct Group;
struct Location;
struct Meta;
struct Road;
struct Velocity;
} // namespace Components

namespace Systems {
struct CalculatesDistance;
struct CalculatesRoads;
struct FollowsGround;
struct GeneratesCurrency;
struct Moves;
} // namespace Systems

// The settlement side of the objects as an NBT tree: buildings and roads with
// their settlement components, the treasuries and the groups. Plants and
// animals, and everything that moves or draws them, are made afresh from the
// terrain and are left out. Entity ids are written as they stand and read back
// unchanged, so the references between objects hold across a round trip.

inline constexpr const char* objectsFileName = "objects.nbt";

// Every slot below an entity's index costs the registry and each storage the
// entity joins a few bytes, so an index is only accepted within reach of the
// objects a save of the file would write back (its buildings, groups and
// treasuries): this many slots per object, above a fixed allowance. A running world's ids stay far below it for the buildings,
// groups and treasuries the form keeps.
inline constexpr std::uint64_t slotsPerObject = 16;
inline constexpr std::uint64_t slotAllowance = std::uint64_t(1) << 18;

// The root compound "root": one list per component kind, then "entities".
std::unique_ptr<Util::Serialisation::NBT::TagCompound> serialise(const Entities::Registry& registry);
// A new registry from a root that serialise made (or a file of it). The
// elements of the root's component lists are moved out. A malformed tree
// throws ParseError or Exception, and nothing read so far survives.
std::unique_ptr<Entities::Registry> deserialise(Util::Serialisation::NBT::TagCompound& root);

// The form written to objectsFileName in the folder, through a temporary
// file; the path written.
std::filesystem::path saveObjects(const Entities::Registry& registry, const std::filesystem::path& folder);
// Reads a file that saveObjects wrote back into a new registry.
std::unique_ptr<Entities::Registry> loadObjects(const std::filesystem::path& file);

// One writer and one reader per record. A writer names its compound after the
// record ("building", "currency", ...); a reader starts from the record's
// defaults, takes the children it knows by their exact names and passes over
// the rest. The currency pair is also the form of amounts in scenario files.
using RecordTag = std::unique_ptr<Util::Serialisation::NBT::TagCompound>;
RecordTag writeRecord(const Components::Building& record);
RecordTag writeRecord(const Components::Currency& record);
RecordTag writeRecord(const Components::CurrencyRoot& record);
RecordTag writeRecord(const Components::Efficiency& record);
RecordTag writeRecord(const Components::EfficiencyLine& record);
RecordTag writeRecord(const Components::Group& record);
RecordTag writeRecord(const Components::Location& record);
RecordTag writeRecord(const Components::Meta& record);
RecordTag writeRecord(const Components::Road& record);
RecordTag writeRecord(const Components::Velocity& record);
RecordTag writeRecord(const Systems::CalculatesDistance& record);
RecordTag writeRecord(const Systems::CalculatesRoads& record);
RecordTag writeRecord(const Systems::FollowsGround& record);
RecordTag writeRecord(const Systems::GeneratesCurrency& record);
RecordTag writeRecord(const Systems::Moves& record);

template <class T>
T readRecord(const Util::Serialisation::NBT::TagCompound& compound);
template <>
Components::Building readRecord<Components::Building>(const Util::Serialisation::NBT::TagCompound&);
template <>
Components::Currency readRecord<Components::Currency>(const Util::Serialisation::NBT::TagCompound&);
template <>
Components::CurrencyRoot readRecord<Components::CurrencyRoot>(const Util::Serialisation::NBT::TagCompound&);
template <>
Components::Efficiency readRecord<Components::Efficiency>(const Util::Serialisation::NBT::TagCompound&);
template <>
Components::EfficiencyLine readRecord<Components::EfficiencyLine>(const Util::Serialisation::NBT::TagCompound&);
template <>
Components::Group readRecord<Components::Group>(const Util::Serialisation::NBT::TagCompound&);
template <>
Components::Location readRecord<Components::Location>(const Util::Serialisation::NBT::TagCompound&);
template <>
Components::Meta readRecord<Components::Meta>(const Util::Serialisation::NBT::TagCompound&);
template <>
Components::Road readRecord<Components::Road>(const Util::Serialisation::NBT::TagCompound&);
template <>
Components::Velocity readRecord<Components::Velocity>(const Util::Serialisation::NBT::TagCompound&);
template <>
Systems::CalculatesDistance readRecord<Systems::CalculatesDistance>(const Util::Serialisation::NBT::TagCompound&);
template <>
Systems::CalculatesRoads readRecord<Systems::CalculatesRoads>(const Util::Serialisation::NBT::TagCompound&);
template <>
Systems::FollowsGround readRecord<Systems::FollowsGround>(const Util::Serialisation::NBT::TagCompound&);
template <>
Systems::GeneratesCurrency readRecord<Systems::GeneratesCurrency>(const Util::Serialisation::NBT::TagCompound&);
template <>
Systems::Moves readRecord<Systems::Moves>(const Util::Serialisation::NBT::TagCompound&);

} // namespace Simulation::Objects
