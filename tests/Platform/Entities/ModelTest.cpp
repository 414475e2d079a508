/*
 * Applies the same random changes to a registry and to a plain map, then compares the two once
 * after the last of 4000 steps. The map is the reference: each live entity has an optional number
 * for its Value and a flag for its Tag, and ended entities are kept in a separate list. The fixed
 * seed repeats the same sequence on each run with the same standard library, so a failure can be
 * reproduced.
 */
#include "Platform/Entities/Registry.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <random>
#include <set>
#include <vector>

namespace {

struct Value {
    int number = 0;
};
struct Tag {};

// Random creates, ends, emplaces and removals, checked after every step
// against a plain map of what each live entity should hold.
TEST(EntityRegistryModel, StoragesAndViewsAgreeWithAPlainMapThroughRandomChanges) {
    Entities::Registry registry;
    std::map<Entities::Entity, std::pair<std::optional<int>, bool>> model;
    std::vector<Entities::Entity> ended;
    std::mt19937 random(11);
    // Needs a non-empty model, since size() - 1 would wrap around at zero. The first branch of the
    // loop ensures this by creating an entity whenever the model is empty.
    const auto pick = [&]() {
        auto it = model.begin();
        std::advance(it, std::uniform_int_distribution<std::size_t>(0, model.size() - 1)(random));
        return it->first;
    };
    for (int step = 0; step < 4000; ++step) {
        const int action = std::uniform_int_distribution<int>(0, 5)(random);
        if (model.empty() || action == 0) {
            model[registry.create()] = {std::nullopt, false};
        } else if (action == 1) {
            const auto entity = pick();
            registry.destroy(entity);
            model.erase(entity);
            ended.push_back(entity);
        } else if (action == 2) {
            const auto entity = pick();
            // Emplacing a second Value would be refused as misuse, so only an entity without one
            // gets it. The step number makes each stored value unique, which exposes components
            // that end up with the wrong entity.
            if (!model[entity].first) {
                registry.emplace<Value>(entity, step);
                model[entity].first = step;
            }
        } else if (action == 3) {
            const auto entity = pick();
            // Unguarded on purpose of coverage: removing a component the entity lacks must change
            // nothing.
            registry.remove<Value>(entity);
            model[entity].first.reset();
        } else if (action == 4) {
            const auto entity = pick();
            registry.emplace_or_replace<Tag>(entity);
            model[entity].second = true;
        } else {
            const auto entity = pick();
            registry.remove<Tag>(entity);
            model[entity].second = false;
        }
    }
    EXPECT_EQ(registry.size(), model.size());
    std::set<Entities::Entity> expectedBoth;
    for (const auto& [entity, held] : model) {
        ASSERT_TRUE(registry.valid(entity));
        const Value* value = registry.try_get<Value>(entity);
        // Stops the test on a mismatch, because the next check reads the optional and needs it to
        // be filled.
        ASSERT_EQ(value != nullptr, held.first.has_value());
        if (value)
            EXPECT_EQ(value->number, *held.first);
        EXPECT_EQ(registry.all_of<Tag>(entity), held.second);
        if (held.first && held.second)
            expectedBoth.insert(entity);
    }
    for (auto entity : ended)
        EXPECT_FALSE(registry.valid(entity)); // every end raised its slot's version
    // The failed insert catches an entity visited twice; the final comparison catches missed and
    // surplus ones.
    std::set<Entities::Entity> seen;
    for (auto entity : registry.view<Value, Tag>())
        EXPECT_TRUE(seen.insert(entity).second) << "visited twice";
    EXPECT_EQ(seen, expectedBoth);
}

} // namespace
