/*
 * Checks how a generator turns a type's record into work: the expected number of objects per
 * group, the jobs for a group, a single spot or a rectangle, and the markers put on what is made.
 * Generators are built over a 1024 by 1024 world and take their jobs from the shared harness. The
 * last test runs a job directly to show that missing data delays a group and does not lose it.
 */
#include "Simulation/Objects/Generator.h"

#include "ServiceHarness.h"
#include "SoftChecks.h"
#include "Simulation/Objects/Components/Group.h"
#include "Simulation/Objects/Components/Tags.h"
#include "Simulation/Objects/MissingData.h"
#include "Simulation/Objects/ObjectGenerateJob.h"
#include "Util/Assert.h"

#include <gtest/gtest.h>

namespace {

using namespace ObjectsServiceTest;
using namespace Simulation::Objects;

struct Objects {
    Registry registry{-1, {{1024, 1024}, 1}};

    Generator generator(Type type, glm::ivec2 groupSize = {128, 128}, float densityFactor = 1.0f,
                        std::int32_t persistence = 0) {
        // The size goes into the type's record and into the generator, so the two cannot disagree.
        TypeInfo info = record(type, persistence, false, groupSize);
        return Generator(registry, placedJobs(), info, groupSize, {1024, 1024}, 1, densityFactor);
    }
};

TEST(ObjectGenerator, DensityIsTheExpectedNumberPerGroup) {
    struct Case {
        glm::ivec2 groupSize;
        float factor;
        float density;
    };
    Objects objects;
    // Density is the factor times the group's area over 10000: 128 x 128 / 10000 = 1.6384, which
    // gives 0.8192 at 0.5 and 19.6608 at 12.
    for (const Case c : {Case{{128, 128}, 0.5f, 0.8192f}, Case{{128, 128}, 12.0f, 19.6608f},
                         Case{{100, 100}, 1.0f, 1.0f}, Case{{1024, 512}, 0.0f, 0.0f}}) {
        const Generator generator = objects.generator(DEER, c.groupSize, c.factor);
        EXPECT_FLOAT_EQ(generator.density, c.density) << c.groupSize.x << "x" << c.groupSize.y;
    }
}

TEST(ObjectGenerator, AChunkJobNamesItsGroupAndDescribesItself) {
    Objects objects;
    Generator generator = objects.generator(DEER);
    const auto job = generator.createJob({256, 128});
    EXPECT_EQ(job->key.position, glm::ivec2(256, 128));
    EXPECT_EQ(job->key.type, DEER);
    EXPECT_EQ(job->wholeGroup, 1);
    EXPECT_EQ(job->getName(), "object_generate");
    // Numbers are padded to eight characters, so the spaces are part of what is compared.
    EXPECT_EQ(job->describe(), "object_generate_job position=[     256,     128] type=DEER chunkSize=[     128,     128]");

    const auto one = generator.createJobAt({128, 0}, {3.5f, 1.0f, 7.25f});
    EXPECT_EQ(one->wholeGroup, 0);
    EXPECT_EQ(one->position, glm::vec3(3.5f, 1.0f, 7.25f));
    EXPECT_EQ(one->key.position, glm::ivec2(128, 0));
    EXPECT_EQ(one->replyTo, 0);
    EXPECT_FALSE(one->reply);
}

TEST(ObjectGenerator, JobsCoverTheGroupsUnderARectangleWithinTheWorld) {
    struct Case {
        glm::vec2 min, max;
        std::vector<glm::ivec2> origins;
    };
    Objects objects;
    Generator generator = objects.generator(TREE, {256, 256});
    // Groups are 256 cells wide. From 10 to 300 touches columns 0 and 256. A rectangle wholly left
    // of the world still gives column 0, and 900 and 1000 both fall in the row at 768. One beyond
    // the far edge gives nothing.
    const Case cases[] = {
        {{10, 10}, {300, 20}, {{0, 0}, {256, 0}}},
        {{-500, 900}, {-10, 1000}, {{0, 768}}},
        {{2000, 2000}, {3000, 3000}, {}},
    };
    for (const Case& c : cases) {
        // Both lists are compared in order, so jobs must come out in the order of the keys.
        std::vector<glm::ivec2> keys, jobs;
        for (const GroupKey& key : generator.groupKeys(c.min, c.max))
            keys.push_back(key.position);
        for (const auto& job : generator.createJobs(c.min, c.max))
            jobs.push_back(job->key.position);
        EXPECT_EQ(keys, c.origins) << c.min.x << "," << c.min.y;
        EXPECT_EQ(jobs, c.origins);
    }
}

TEST(ObjectGenerator, ObjectsAndGroupsCarryTheMarkersTheirRecordAsksFor) {
    struct Case {
        std::int32_t persistence;
        bool updating, marked;
        bool transient, persistent;
    };
    // Persistence 0 makes things transient and 1 persistent; 2 is unknown, so neither marker is
    // set and a soft check is reported, which is read after the loop.
    const Case cases[] = {
        {0, false, false, true, false},
        {1, true, true, false, true},
        {2, true, false, false, false},
    };
    for (const Case& c : cases) {
        Objects objects;
        TypeInfo info = record(RABBIT, c.persistence, c.updating, {128, 128});
        info.marked = c.marked;
        // applyTypeTags is given just the type, so the record has to be registered before it runs.
        TypeInfo::add(info);
        const Entity object = objects.registry.createObject({1, 0, 1}, RABBIT);
        ObjectGenerateJob::applyTypeTags(objects.registry, object, RABBIT);
        Generator generator(objects.registry, placedJobs(), info, {128, 128}, {1024, 1024}, 1, 1.0f);
        const Entity group = generator.createGroup({128, 384});
        for (const Entity entity : {object, group}) {
            const auto& entities = objects.registry.entities;
            EXPECT_EQ(entities.all_of<Components::UpdatingTag>(entity), c.updating) << c.persistence;
            EXPECT_EQ(entities.all_of<Components::MarkedTag>(entity), c.marked) << c.persistence;
            EXPECT_EQ(entities.all_of<Components::TransientTag>(entity), c.transient) << c.persistence;
            EXPECT_EQ(entities.all_of<Components::PersistentTag>(entity), c.persistent) << c.persistence;
        }
        const auto& made = objects.registry.entities.get<Components::Group>(group);
        EXPECT_EQ(made.position, glm::ivec2(128, 384));
        EXPECT_EQ(made.size, glm::ivec2(128, 128));
        EXPECT_EQ(made.type, RABBIT);
        EXPECT_TRUE(made.entities.empty());
    }
    EXPECT_TRUE(softCheckReported("Unknown persistence type"));
}

// Throws MissingData until its data comes back.
class FlakyJob : public PlacedJob {
public:
    using PlacedJob::PlacedJob;

    void generateAll() override {
        // Thrown before any object is placed, so the failed run leaves no partial results.
        if (missing)
            throw MissingData();
        PlacedJob::generateAll();
    }

    bool missing = true;
};

TEST(ObjectGenerator, AJobMissingItsDataStaysQueuedAndFillsTheGroupLater) {
    Objects objects;
    Generator generator = objects.generator(TREE);
    FlakyJob job(generator, objects.registry, {{0, 0}, TREE, 0}, {128, 128});
    EXPECT_FALSE(job.run()) << "not finished";
    EXPECT_TRUE(job.results.empty());
    EXPECT_TRUE(softCheckReported("missing data"));
    job.missing = false;
    // The same job runs again and yields exactly one result per place, with nothing left over from
    // the first attempt.
    EXPECT_TRUE(job.run());
    EXPECT_EQ(job.results.size(), groupPlaces().size());
}

} // namespace
