/*
 * Turns the saved part of an entity registry into an NBT tree and back, and takes that tree to and
 * from a file. Each component type has a writeRecord and a readRecord that agree on field names,
 * and listForms ties each type to a named list that serialise and deserialise both walk. Only
 * entities holding a Building, Group or CurrencyRoot are covered by a save. Reading gives each
 * entity the id it was written under, because groups and their members refer to each other by id,
 * and limits how high an id's slot index may lie.
 */
#include "Simulation/Objects/Serialise.h"

#include "Platform/Entities/Registry.h"
#include "Simulation/Objects/Components/Building.h"
#include "Simulation/Objects/Components/Currency.h"
#include "Simulation/Objects/Components/CurrencyRoot.h"
#include "Simulation/Objects/Components/Efficiency.h"
#include "Simulation/Objects/Components/Group.h"
#include "Simulation/Objects/Components/Location.h"
#include "Simulation/Objects/Components/Meta.h"
#include "Simulation/Objects/Components/Road.h"
#include "Simulation/Objects/Components/Velocity.h"
#include "Simulation/Objects/Systems/CalculatesDistance.h"
#include "Simulation/Objects/Systems/CalculatesRoads.h"
#include "Simulation/Objects/Systems/FollowsGround.h"
#include "Simulation/Objects/Systems/GeneratesCurrency.h"
#include "Simulation/Objects/Systems/Moves.h"
#include "Util/Exception.h"
#include "Util/Serialisation/NBT/Cast.h"
#include "Util/Serialisation/NBT/Lists.h"
#include "Util/Serialisation/NBT/Parser.h"

#include <fmt/format.h>

#include <array>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

namespace Simulation::Objects {

namespace NBT = Util::Serialisation::NBT;
using NBT::Tag;
using NBT::TagCompound;
using NBT::TagList;
using NBT::TagPtr;
using Entity = std::uint64_t;

namespace {

// --- Building blocks of the writers and readers ---

class Children {
public:
    // Returns the builder itself so that calls chain; the tags keep the order in which they were
    // added.
    Children& add(TagPtr tag) {
        tags.push_back(std::move(tag));
        return *this;
    }
    // The argument's C++ type picks the tag. If a record's field changes from float to double, its
    // tag turns from TagFloat into TagDouble, and the reader has to change from floatOf to
    // doubleOf with it. Callers cast enumerations to std::int32_t so that they land in this
    // overload.
    Children& add(const char* name, std::int32_t value) { return add(std::make_unique<NBT::TagInt>(name, value)); }
    Children& add(const char* name, double value) { return add(std::make_unique<NBT::TagDouble>(name, value)); }
    Children& add(const char* name, float value) { return add(std::make_unique<NBT::TagFloat>(name, value)); }
    // NBT has no boolean tag, so the value goes into a byte as 1 or 0; boolOf takes any value but
    // 0 as true.
    Children& add(const char* name, bool value) {
        return add(std::make_unique<NBT::TagByte>(name, std::int8_t(value ? 1 : 0)));
    }
    // Ids are unsigned while the tag holds a signed long. The bits survive the round trip: the id
    // 2^64 - 1 is stored as -1, and entityOf turns that back into 2^64 - 1.
    Children& add(const char* name, std::uint64_t value) {
        return add(std::make_unique<NBT::TagLong>(name, std::int64_t(value)));
    }
    // Moves the gathered tags into the compound, which ends the builder's use: a second call would
    // not deliver them again.
    RecordTag compound(const char* name) { return std::make_unique<TagCompound>(name, std::move(tags)); }

private:
    std::vector<TagPtr> tags;
};

// A nested record is written under the fixed name of its type, such as "efficiencyLine". This
// gives it the name of the field it fills, such as "labour", before it joins its parent.
TagPtr renamed(TagPtr tag, std::string name) {
    tag->name = std::move(name);
    return tag;
}

// Each of these readers expects one tag type and must match the Children::add overload that wrote
// the field. entityOf also undoes the signed cast made for ids.
std::int32_t intOf(const Tag& tag) { return NBT::cast<NBT::TagInt>(tag).value; }
double doubleOf(const Tag& tag) { return NBT::cast<NBT::TagDouble>(tag).value; }
float floatOf(const Tag& tag) { return NBT::cast<NBT::TagFloat>(tag).value; }
bool boolOf(const Tag& tag) { return NBT::cast<NBT::TagByte>(tag).value != 0; }
Entity entityOf(const Tag& tag) { return Entity(NBT::cast<NBT::TagLong>(tag).value); }
const TagCompound& compoundOf(const Tag& tag) { return NBT::cast<TagCompound>(tag); }
const TagList& listOf(const Tag& tag) { return NBT::cast<TagList>(tag); }

// Calls read(child) for every child; a reader picks its fields by exact name.
template <class Read>
void eachChild(const TagCompound& compound, Read&& read) {
    // Children come in their stored order, so when a name occurs twice the later value overwrites
    // the earlier. A name the reader does not ask for is passed over, and a field missing from the
    // compound keeps the value its record was constructed with.
    for (const TagPtr& child : compound.children)
        read(*child);
}

// The lines in the order the form writes them: "level" and "mill" last,
// although the record holds them fifth and sixth.
using LinePointer = Components::EfficiencyLine Components::Efficiency::*;
// Pairs a written name with a pointer to a member of Efficiency, so that writer and reader walk
// one table and cannot disagree on the names. A further line needs a row here and no change in
// either function.
struct LineName {
    const char* name;
    LinePointer line;
};
constexpr std::array<LineName, 10> efficiencyLines{{
    {"labour", &Components::Efficiency::labour},
    {"upkeepEfficiency", &Components::Efficiency::upkeepEfficiency},
    {"technology", &Components::Efficiency::technology},
    {"special", &Components::Efficiency::special},
    {"production", &Components::Efficiency::production},
    {"distance", &Components::Efficiency::distance},
    {"upkeepCost1", &Components::Efficiency::upkeepCost1},
    {"upkeepCost2", &Components::Efficiency::upkeepCost2},
    {"level", &Components::Efficiency::level},
    {"mill", &Components::Efficiency::mill},
}};

using CurrencyPointer = Components::Currency Components::CurrencyRoot::*;
// The same scheme as LineName: record.*currency picks the member, so the row "store" reaches
// CurrencyRoot::store in both directions.
struct CurrencyName {
    const char* name;
    CurrencyPointer currency;
};
constexpr std::array<CurrencyName, 4> rootCurrencies{{
    {"store", &Components::CurrencyRoot::store},
    {"positive", &Components::CurrencyRoot::positive},
    {"negative", &Components::CurrencyRoot::negative},
    {"overallDelta", &Components::CurrencyRoot::overallDelta},
}};

} // namespace

// --- Writers ---

RecordTag writeRecord(const Components::Building& record) {
    // Names and tag types have to match the Building reader below. The type and the configured
    // currency are stored as their numbers, so renumbering either enumeration changes what
    // existing saves mean.
    return Children()
        .add("type", std::int32_t(record.type))
        .add("radius", record.radius)
        .add("preview", record.preview)
        .add("distanceToSettlement", record.distanceToSettlement)
        .add("allocatedLabour", record.allocatedLabour)
        .add("level", record.level)
        .add("currencyPriority", record.currencyPriority)
        .add("configuredCurrency", std::int32_t(record.configuredCurrency))
        .add("enabled", record.enabled)
        .compound("building");
}

RecordTag writeRecord(const Components::Currency& record) {
    std::vector<TagPtr> amounts;
    // Every slot is written, zeros included, because its position is all that tells the reader
    // which slot an amount belongs to.
    for (std::size_t i = 0; i < record.amounts.size(); ++i)
        amounts.push_back(std::make_unique<NBT::TagDouble>(std::to_string(i), record.amounts[i]));
    return Children().add(std::make_unique<TagList>(std::move(amounts), "amounts", NBT::TagDoubleId)).compound("currency");
}

RecordTag writeRecord(const Components::CurrencyRoot& record) {
    Children children;
    // Each currency comes back as a compound named "currency" and takes its field's name here; the
    // first row becomes a compound "store" holding the list "amounts".
    for (const auto& [name, currency] : rootCurrencies)
        children.add(renamed(writeRecord(record.*currency), name));
    return children.compound("currencyRoot");
}

RecordTag writeRecord(const Components::EfficiencyLine& record) {
    return Children()
        .add("value1", record.value1)
        .add("value2", record.value2)
        .add("efficiency", record.efficiency)
        .add("valid", record.valid)
        .add("currency", std::int32_t(record.currency))
        .compound("efficiencyLine");
}

RecordTag writeRecord(const Components::Efficiency& record) {
    Children children;
    for (const auto& [name, line] : efficiencyLines)
        children.add(renamed(writeRecord(record.*line), name));
    return children.compound("efficiency");
}

RecordTag writeRecord(const Components::Group& record) {
    std::vector<TagPtr> members;
    // The members are ids of other entities, kept in their order. They still point at the right
    // objects after loading because deserialise makes each entity under its written id.
    for (std::size_t i = 0; i < record.entities.size(); ++i)
        members.push_back(std::make_unique<NBT::TagLong>(std::to_string(i), std::int64_t(record.entities[i])));
    return Children()
        .add(NBT::fromIvec2(record.position, "position"))
        .add(NBT::fromIvec2(record.size, "size"))
        .add("type", std::int32_t(record.type))
        .add(std::make_unique<TagList>(std::move(members), "entities", NBT::TagLongId))
        .compound("group");
}

RecordTag writeRecord(const Components::Location& record) {
    // The position stays split into its local part and its integer offset, as the record holds it,
    // instead of being summed into one vector.
    RecordTag position = Children()
                             .add(NBT::fromVec3(record.position.local, "local"))
                             .add(NBT::fromIvec3(record.position.offset, "offset"))
                             .compound("position");
    RecordTag rotation = Children()
                             .add("w", record.rotation.w)
                             .add("x", record.rotation.x)
                             .add("y", record.rotation.y)
                             .add("z", record.rotation.z)
                             .compound("rotation");
    return Children()
        .add(std::move(position))
        .add(std::move(rotation))
        .add(NBT::fromVec3(record.size, "size"))
        .add("scale", record.scale)
        .add("yawOffset", record.yawOffset)
        .add("inObjectCache", record.inObjectCache)
        .compound("location");
}

RecordTag writeRecord(const Components::Meta& record) {
    // The group is an entity id, so it takes the long overload and must be read back with
    // entityOf, unlike the two integers before it.
    return Children()
        .add("type", std::int32_t(record.type))
        .add("subType", record.subType)
        .add("group", record.group)
        .add("removed", record.removed)
        .compound("meta");
}

RecordTag writeRecord(const Components::Road& record) {
    return Children().add("uniquePathLength", record.uniquePathLength).compound("road");
}

RecordTag writeRecord(const Components::Velocity& record) {
    return Children()
        .add(NBT::fromVec3(record.direction, "direction"))
        .add("speed", record.speed)
        .add("maxRadiansRotatePerSecond", record.maxRadiansRotatePerSecond)
        .compound("velocity");
}

RecordTag writeRecord(const Systems::CalculatesDistance& record) {
    return Children()
        .add("ticksUntilUpdate", record.ticksUntilUpdate)
        .add("usesRoads", record.usesRoads)
        .compound("calculatesDistance");
}

RecordTag writeRecord(const Systems::CalculatesRoads& record) {
    return Children()
        .add("dummy", record.dummy)
        .add("refreshCountdown", record.refreshCountdown)
        .compound("calculatesRoads");
}

RecordTag writeRecord(const Systems::FollowsGround& record) {
    return Children().add("belowZero", record.belowZero).compound("followsGround");
}

// Its caches are the currency system's, rebuilt when empty.
RecordTag writeRecord(const Systems::GeneratesCurrency&) { return Children().compound("generatesCurrency"); }

// There are no fields to keep: having a compound in the list is all that records the component.
RecordTag writeRecord(const Systems::Moves&) { return Children().compound("moves"); }

// --- Readers ---

template <>
Components::Building readRecord<Components::Building>(const TagCompound& compound) {
    Components::Building record;
    // The "entity" child that writeList appends to the compound matches no branch here and is
    // ignored; namedEntity reads it instead.
    eachChild(compound, [&](const Tag& child) {
        const std::string& name = child.name;
        if (name == "type")
            record.type = Components::Building::Type(intOf(child));
        else if (name == "radius")
            record.radius = doubleOf(child);
        else if (name == "preview")
            record.preview = boolOf(child);
        else if (name == "distanceToSettlement")
            record.distanceToSettlement = doubleOf(child);
        else if (name == "allocatedLabour")
            record.allocatedLabour = doubleOf(child);
        else if (name == "level")
            record.level = intOf(child);
        else if (name == "currencyPriority")
            record.currencyPriority = intOf(child);
        else if (name == "configuredCurrency")
            record.configuredCurrency = Components::Currency::Type(intOf(child));
        else if (name == "enabled")
            record.enabled = boolOf(child);
    });
    return record;
}

// The amounts by position: their names are lost in a file.
template <>
Components::Currency readRecord<Components::Currency>(const TagCompound& compound) {
    Components::Currency record;
    eachChild(compound, [&](const Tag& child) {
        if (child.name != "amounts")
            return;
        const TagList& amounts = listOf(child);
        // Limits the copy to the shorter side. With 3 amounts in the list and 5 slots in the
        // record, slots 0 to 2 are filled and the other two keep their defaults; surplus amounts
        // of a longer list are ignored.
        const std::size_t count = std::min(amounts.children.size(), record.amounts.size());
        for (std::size_t i = 0; i < count; ++i)
            record.amounts[i] = doubleOf(*amounts.children[i]);
    });
    return record;
}

template <>
Components::CurrencyRoot readRecord<Components::CurrencyRoot>(const TagCompound& compound) {
    Components::CurrencyRoot record;
    eachChild(compound, [&](const Tag& child) {
        // The table's names are distinct, so at most one row takes the child. The nested reader
        // returns a whole Currency, which replaces the member rather than merging into it.
        for (const auto& [name, currency] : rootCurrencies)
            if (child.name == name)
                record.*currency = readRecord<Components::Currency>(compoundOf(child));
    });
    return record;
}

template <>
Components::EfficiencyLine readRecord<Components::EfficiencyLine>(const TagCompound& compound) {
    Components::EfficiencyLine record;
    eachChild(compound, [&](const Tag& child) {
        const std::string& name = child.name;
        if (name == "value1")
            record.value1 = doubleOf(child);
        else if (name == "value2")
            record.value2 = doubleOf(child);
        else if (name == "efficiency")
            record.efficiency = doubleOf(child);
        else if (name == "valid")
            record.valid = boolOf(child);
        else if (name == "currency")
            record.currency = Components::Currency::Type(intOf(child));
    });
    return record;
}

template <>
Components::Efficiency readRecord<Components::Efficiency>(const TagCompound& compound) {
    Components::Efficiency record;
    eachChild(compound, [&](const Tag& child) {
        // Lines are found by name, so their order in the file does not matter to the reader,
        // although the writer keeps a fixed one.
        for (const auto& [name, line] : efficiencyLines)
            if (child.name == name)
                record.*line = readRecord<Components::EfficiencyLine>(compoundOf(child));
    });
    return record;
}

template <>
Components::Group readRecord<Components::Group>(const TagCompound& compound) {
    Components::Group record;
    eachChild(compound, [&](const Tag& child) {
        const std::string& name = child.name;
        if (name == "position")
            record.position = NBT::toIvec2(listOf(child));
        else if (name == "size")
            record.size = NBT::toIvec2(listOf(child));
        else if (name == "type")
            record.type = Type(intOf(child));
        else if (name == "entities") {
            // A second "entities" child replaces the first instead of adding to it, just as a
            // repeated scalar field would.
            record.entities.clear();
            for (const TagPtr& member : listOf(child).children)
                record.entities.push_back(entityOf(*member));
        }
    });
    return record;
}

template <>
Components::Location readRecord<Components::Location>(const TagCompound& compound) {
    Components::Location record;
    eachChild(compound, [&](const Tag& child) {
        const std::string& name = child.name;
        if (name == "position") {
            // The parts are read one by one into the record, so a position holding only "local"
            // leaves the offset as it was constructed.
            eachChild(compoundOf(child), [&](const Tag& part) {
                if (part.name == "local")
                    record.position.local = NBT::toVec3(listOf(part));
                else if (part.name == "offset")
                    record.position.offset = NBT::toIvec3(listOf(part));
            });
        } else if (name == "rotation") {
            // The four parts are taken as stored, in any order; the rotation is not normalised
            // here.
            eachChild(compoundOf(child), [&](const Tag& part) {
                if (part.name == "w")
                    record.rotation.w = floatOf(part);
                else if (part.name == "x")
                    record.rotation.x = floatOf(part);
                else if (part.name == "y")
                    record.rotation.y = floatOf(part);
                else if (part.name == "z")
                    record.rotation.z = floatOf(part);
            });
        } else if (name == "size")
            record.size = NBT::toVec3(listOf(child));
        else if (name == "scale")
            record.scale = floatOf(child);
        else if (name == "yawOffset")
            record.yawOffset = floatOf(child);
        else if (name == "inObjectCache")
            record.inObjectCache = boolOf(child);
    });
    return record;
}

template <>
Components::Meta readRecord<Components::Meta>(const TagCompound& compound) {
    Components::Meta record;
    eachChild(compound, [&](const Tag& child) {
        const std::string& name = child.name;
        if (name == "type")
            record.type = Type(intOf(child));
        else if (name == "subType")
            record.subType = intOf(child);
        else if (name == "group")
            record.group = entityOf(child);
        else if (name == "removed")
            record.removed = boolOf(child);
    });
    return record;
}

template <>
Components::Road readRecord<Components::Road>(const TagCompound& compound) {
    Components::Road record;
    eachChild(compound, [&](const Tag& child) {
        if (child.name == "uniquePathLength")
            record.uniquePathLength = doubleOf(child);
    });
    return record;
}

template <>
Components::Velocity readRecord<Components::Velocity>(const TagCompound& compound) {
    Components::Velocity record;
    eachChild(compound, [&](const Tag& child) {
        const std::string& name = child.name;
        if (name == "direction")
            record.direction = NBT::toVec3(listOf(child));
        else if (name == "speed")
            record.speed = floatOf(child);
        else if (name == "maxRadiansRotatePerSecond")
            record.maxRadiansRotatePerSecond = floatOf(child);
    });
    return record;
}

template <>
Systems::CalculatesDistance readRecord<Systems::CalculatesDistance>(const TagCompound& compound) {
    Systems::CalculatesDistance record;
    eachChild(compound, [&](const Tag& child) {
        if (child.name == "ticksUntilUpdate")
            record.ticksUntilUpdate = intOf(child);
        else if (child.name == "usesRoads")
            record.usesRoads = boolOf(child);
    });
    return record;
}

template <>
Systems::CalculatesRoads readRecord<Systems::CalculatesRoads>(const TagCompound& compound) {
    Systems::CalculatesRoads record;
    eachChild(compound, [&](const Tag& child) {
        if (child.name == "dummy")
            record.dummy = boolOf(child);
        else if (child.name == "refreshCountdown")
            record.refreshCountdown = intOf(child);
    });
    return record;
}

template <>
Systems::FollowsGround readRecord<Systems::FollowsGround>(const TagCompound& compound) {
    Systems::FollowsGround record;
    eachChild(compound, [&](const Tag& child) {
        if (child.name == "belowZero")
            record.belowZero = boolOf(child);
    });
    return record;
}

template <>
Systems::GeneratesCurrency readRecord<Systems::GeneratesCurrency>(const TagCompound&) {
    // The content is not looked at. What restores the component is that the entity has a compound
    // in this list.
    return {};
}

template <>
Systems::Moves readRecord<Systems::Moves>(const TagCompound&) {
    return {};
}

// --- The whole registry ---

namespace {

// Whose entities a list covers: groups and treasuries list their own; every
// other list covers the buildings (and so the roads).
enum class Cover { Buildings, Groups, CurrencyRoots };

// One row of the save format. The function pointers hide the component type, so that a single loop
// can serve all the types. Callers of write check has first, and read needs an entity that already
// exists in the registry, which claimEntity sees to.
struct ListForm {
    const char* name;
    Cover cover;
    bool (*has)(const Entities::Registry&, Entity);
    RecordTag (*write)(const Entities::Registry&, Entity);
    void (*read)(Entities::Registry&, Entity, const TagCompound&);
};

template <class T>
bool hasComponent(const Entities::Registry& registry, Entity entity) {
    return registry.all_of<T>(entity);
}

template <class T>
RecordTag writeComponent(const Entities::Registry& registry, Entity entity) {
    // An empty type has no values to fetch, so a fresh one stands in for the stored component and
    // get is not instantiated for it.
    if constexpr (std::is_empty_v<T>)
        return writeRecord(T{});
    else
        return writeRecord(registry.get<T>(entity));
}

template <class T>
void readComponent(Entities::Registry& registry, Entity entity, const TagCompound& compound) {
    // Empty types are attached without a value, and their readRecord is not called. Using
    // emplace_or_replace means that a repeated compound for one entity overwrites the component.
    if constexpr (std::is_empty_v<T>)
        registry.emplace_or_replace<T>(entity);
    else
        registry.emplace_or_replace<T>(entity, readRecord<T>(compound));
}

template <class T>
constexpr ListForm listForm(const char* name, Cover cover = Cover::Buildings) {
    // Taking these addresses instantiates the three templates for T, so a new component needs a
    // writeRecord overload and, unless it is empty, a readRecord specialisation before it can have
    // a row.
    return {name, cover, &hasComponent<T>, &writeComponent<T>, &readComponent<T>};
}

// In the order they are written and read; the root lists them by name.
constexpr std::array<ListForm, 14> listForms{{
    listForm<Components::Building>("Building"),
    listForm<Components::Currency>("Currency"),
    listForm<Components::CurrencyRoot>("CurrencyRoot", Cover::CurrencyRoots),
    listForm<Components::Efficiency>("Efficiency"),
    listForm<Components::Group>("Group", Cover::Groups),
    listForm<Components::Meta>("Meta"),
    listForm<Components::Location>("Position"),
    listForm<Components::Road>("Road"),
    listForm<Components::Velocity>("Velocity"),
    listForm<Systems::CalculatesDistance>("CalculatesDistance"),
    listForm<Systems::CalculatesRoads>("CalculatesRoads"),
    listForm<Systems::FollowsGround>("FollowsGround"),
    listForm<Systems::GeneratesCurrency>("GeneratesCurrency"),
    listForm<Systems::Moves>("Moves"),
}};

// Copies the ids in the storage's own iteration order, from the last holder back. deserialise
// depends on this order when it reads each list from its end, so sorting the ids here would change
// the order the storages have after a load.
std::vector<Entity> coveredEntities(const Entities::Registry& registry, Cover cover) {
    std::vector<Entity> entities;
    const auto collect = [&](const auto* storage) {
        // A registry without a storage for the type yields a null pointer, and the result stays
        // empty.
        if (storage)
            entities.assign(storage->begin(), storage->end());
    };
    switch (cover) {
    case Cover::Buildings:
        collect(registry.findStorage<Components::Building>());
        break;
    case Cover::Groups:
        collect(registry.findStorage<Components::Group>());
        break;
    case Cover::CurrencyRoots:
        collect(registry.findStorage<Components::CurrencyRoot>());
        break;
    }
    return entities;
}

std::vector<TagPtr> writeList(const Entities::Registry& registry, const ListForm& form) {
    std::vector<TagPtr> compounds;
    for (Entity entity : coveredEntities(registry, form.cover)) {
        // The cover may name entities that lack this component. Of buildings 7 and 8, where only 8
        // has a Road, the "Road" list gets a single compound, for 8. An entity with a Road but no
        // Building is not reached at all.
        if (!form.has(registry, entity))
            continue;
        RecordTag compound = form.write(registry, entity);
        // The id has to be a child and not just the name below, since names of list elements do
        // not survive in a file and namedEntity looks for this child.
        compound->children.push_back(std::make_unique<NBT::TagLong>("entity", std::int64_t(entity)));
        compound->name = std::to_string(entity);
        compounds.push_back(std::move(compound));
    }
    return compounds;
}

// The last "entity" child names the compound's entity.
Entity namedEntity(const TagCompound& compound, const std::string& listName) {
    // The scan runs to the end instead of stopping at the first match because writeList appends
    // the id after the record's own fields.
    const Tag* named = nullptr;
    for (const TagPtr& child : compound.children)
        if (child->name == "entity")
            named = child.get();
    // Without an id the compound cannot be attached to anything, so the whole load is given up
    // rather than the compound skipped. The list name serves only the message.
    if (!named)
        throw Exception(fmt::format("No entity when deserialising {}", listName));
    return entityOf(*named);
}

// A few bytes naming index 2^24 - 1 must not make the reader grow tables by
// a gigabyte, nor an object of eighteen bytes claim kilobytes of slots.
std::uint64_t slotBound(std::uint64_t objects) { return objects * slotsPerObject + slotAllowance; }

// The list whose component makes an entity one its cover writes.
constexpr const char* coverListName(Cover cover) {
    // These must be the names listForms gives the three types. If one differed, objectsWrittenBack
    // would miss that cover's entities and the slot bound would come out too low.
    switch (cover) {
    case Cover::Buildings:
        return "Building";
    case Cover::Groups:
        return "Group";
    case Cover::CurrencyRoots:
        return "CurrencyRoot";
    }
    return "";
}

// The objects a save of what this file makes writes back: the distinct
// entities its buildings', groups' and treasuries' lists name. Compounds of
// entities none of those covers are read but never saved again, so they must
// not widen the slots the ids may reach, or a file read once would be saved
// to one that is refused.
std::uint64_t objectsWrittenBack(const std::map<std::string, std::vector<TagPtr>>& lists) {
    // A set, because one entity may stand in more than one of these lists. With "Building" naming
    // 3 and 4 and "CurrencyRoot" naming 4, the count is 2. A list the file lacks adds nothing.
    std::set<Entity> covered;
    for (Cover cover : {Cover::Buildings, Cover::Groups, Cover::CurrencyRoots})
        if (const auto found = lists.find(coverListName(cover)); found != lists.end())
            for (const TagPtr& element : found->second)
                covered.insert(namedEntity(compoundOf(*element), found->first));
    return covered.size();
}

// The entity under exactly the written id, made when the registry lacks it.
void claimEntity(Entities::Registry& registry, Entity entity, const std::string& listName, std::uint64_t bound) {
    // Several lists usually name the same entity. The first compound makes it, and later ones find
    // it valid and only add their component.
    if (registry.valid(entity))
        return;
    // Tested before create, so that a high index is refused before any table grows for it. With a
    // bound of 100, index 99 is accepted and index 100 refused.
    if (Entities::Registry::indexOf(entity) >= bound)
        throw ParseError(fmt::format("Entity {} lies past the {} slots the file's objects may use when "
                                     "deserialising {}",
                                     entity, bound, listName));
    Entity made;
    // An id the registry refuses by throwing is reported as a ParseError as well, so that the
    // message names the entity and the list it came from.
    try {
        made = registry.create(entity);
    } catch (const std::exception& error) {
        throw ParseError(fmt::format("Entity {} cannot be made when deserialising {}: {}", entity, listName,
                                     error.what()));
    }
    // Another version of the same slot is alive: the file names one slot twice.
    if (made != entity)
        throw ParseError(fmt::format("Entity {} clashes with entity {} when deserialising {}", entity, made, listName));
}

} // namespace

std::unique_ptr<TagCompound> serialise(const Entities::Registry& registry) {
    // An entity holding two of the covering components is listed twice here. deserialise makes
    // nothing from these ids, so the repeat has no effect on a load.
    std::vector<TagPtr> entityTags;
    for (Cover cover : {Cover::Buildings, Cover::Groups, Cover::CurrencyRoots})
        for (Entity entity : coveredEntities(registry, cover))
            entityTags.push_back(std::make_unique<NBT::TagLong>("", std::int64_t(entity)));

    // Byte order of the names, as the root lists them.
    std::map<std::string, std::vector<TagPtr>> lists;
    // A component nobody holds still gets its list, an empty one, so the root has all fourteen.
    // The map puts them in name order: "CalculatesDistance", tenth in listForms, comes second,
    // right after "Building".
    for (const ListForm& form : listForms)
        lists[form.name] = writeList(registry, form);

    std::vector<TagPtr> children;
    for (auto& [name, compounds] : lists)
        children.push_back(std::make_unique<TagList>(std::move(compounds), name, NBT::TagCompoundId));
    // Appended outside the map, so it comes after all the component lists instead of taking its
    // place by name.
    children.push_back(std::make_unique<TagList>(std::move(entityTags), "entities", NBT::TagLongId));
    return std::make_unique<TagCompound>("root", std::move(children));
}

std::unique_ptr<Entities::Registry> deserialise(TagCompound& root) {
    auto registry = std::make_unique<Entities::Registry>();
    std::map<std::string, std::vector<TagPtr>> lists;
    // All lists are gathered before the first entity is made, because the slot bound depends on
    // three of them and they may stand anywhere in the root.
    for (TagPtr& child : root.children) {
        TagList& list = NBT::cast<TagList>(*child);
        // Every entity listed owns a compound below, which makes it under its
        // own id: the list itself only has to be well formed.
        if (child->name == "entities") {
            for (const TagPtr& element : list.children)
                (void)entityOf(*element);
            continue;
        }
        // Moving the compounds out leaves the caller's root with empty lists. When two lists share
        // a name the later one replaces the earlier, and a list whose name no form has is held
        // here but not read.
        lists[child->name] = std::move(list.children);
        list.children.clear();
    }
    const std::uint64_t bound = slotBound(objectsWrittenBack(lists));
    for (const ListForm& form : listForms) {
        // A file without this list is accepted; its entities then simply lack the component.
        const auto found = lists.find(form.name);
        if (found == lists.end())
            continue;
        // Lists are written from each storage's last holder back (as the
        // storages iterate), so they are read from their end: the storages
        // then hold their entities in the order they had, and the next save
        // writes the lists as this file has them rather than reversed.
        for (auto element = found->second.rbegin(); element != found->second.rend(); ++element) {
            const TagCompound& compound = compoundOf(**element);
            const Entity entity = namedEntity(compound, form.name);
            // The entity must exist before its component is attached. As the list is read from its
            // end, of two compounds for one entity the one standing earlier in the file is read
            // last, and its values stay.
            claimEntity(*registry, entity, form.name, bound);
            form.read(*registry, entity, compound);
        }
    }
    return registry;
}

// The file name is fixed by objectsFileName, so saving again to the same folder targets the same
// path. That path is returned in the form loadObjects takes.
std::filesystem::path saveObjects(const Entities::Registry& registry, const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / objectsFileName;
    serialise(registry)->saveFile(file);
    return file;
}

std::unique_ptr<Entities::Registry> loadObjects(const std::filesystem::path& file) {
    // The tree belongs to this call, so it does not matter that deserialise empties its lists: the
    // returned registry holds its own records and the rest is dropped on return.
    const TagPtr root = NBT::parseFile(file);
    return deserialise(NBT::cast<TagCompound>(*root));
}

} // namespace Simulation::Objects
