/*
 * Checks the static table behind TypeInfo::add and TypeInfo::get: adding a type again overwrites
 * its entry where it stands, and asking for a type with no entry gives an empty record and a
 * soft-check report.
 */
#include "Simulation/Objects/Components/Location.h"
#include "Simulation/Objects/Components/Meta.h"
#include "Simulation/Objects/TypeInfo.h"

#include "Simulation/Objects/SoftChecks.h"

#include <gtest/gtest.h>

namespace {

using namespace Simulation::Objects;

TEST(ObjectTypeTable, ASecondRecordForATypeReplacesTheFirst) {
    TypeInfo first;
    first.type = RABBIT;
    first.persistence = 1;
    first.chunkSize = {128, 128};
    first.components = {ComponentInfo::get<Components::Location>(), ComponentInfo::get<Components::Meta>()};
    TypeInfo::add(first);
    const TypeInfo& held = TypeInfo::get(RABBIT);

    TypeInfo second;
    second.type = RABBIT;
    // persistence stays at its default here, so the later check for 0 shows that the whole record
    // is replaced and not merged field by field.
    second.updating = true;
    second.chunkSize = {64, 32};
    second.components = {ComponentInfo::get<Components::Meta>()};
    TypeInfo::add(second);

    EXPECT_EQ(&TypeInfo::get(RABBIT), &held); // the one entry, replaced in place
    EXPECT_EQ(held.persistence, 0);
    EXPECT_TRUE(held.updating);
    EXPECT_EQ(held.chunkSize, glm::ivec2(64, 32));
    ASSERT_EQ(held.components.size(), 1u);
    EXPECT_EQ(held.components[0].type, std::type_index(typeid(Components::Meta)));
}

TEST(ObjectTypeTable, ATypeWithoutARecordIsReportedAndReadsEmpty) {
    // The argument is the object type called TEST; gtest's macro of that name takes arguments, so
    // it expands only before an opening parenthesis.
    const TypeInfo& missing = TypeInfo::get(TEST);
    EXPECT_TRUE(softCheckReported("type not found TEST"));
    EXPECT_EQ(missing.type, NOTHING);
    EXPECT_EQ(missing.chunkSize, glm::ivec2(0, 0));
    EXPECT_TRUE(missing.components.empty());
    EXPECT_EQ(missing.generateAtFarEdge, 0);
    EXPECT_EQ(&TypeInfo::get(POWERPLANT), &missing); // one shared empty record
}

} // namespace
