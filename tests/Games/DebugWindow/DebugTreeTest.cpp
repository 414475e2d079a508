// What the "Debug Information" window is given to show of a world: its real
// stores and display layers, each described as it is when the window asks.
#include "Display/Layers/Layer.h"
#include "Games/DebugPages/DebugTree.h"
#include "Simulation/Data/Stores/LandHeight.h"
#include "Simulation/Data/Stores/Lava.h"
#include "Simulation/Data/Stores/WaterOffset.h"
#include "Simulation/Data/UpdateService.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Graphics::GUI::Interfaces::Debug::DebugTree;
using Simulation::Data::UpdateService;
using Util::DebugInfo;

const DebugInfo* childNamed(const DebugInfo& group, const std::string& name) {
    for (const DebugInfo& child : group.children)
        if (child.name == name)
            return &child;
    return nullptr;
}

struct StoreCase {
    std::string name;
    std::function<std::unique_ptr<Simulation::Data::Stores::Store>()> make;
};

// Each store describes itself as the group "Layer Information" with nothing
// in it; the tree shows it under the store's own name.
TEST(DebugTree, ShowsEveryStoreUnderItsOwnName) {
    const std::vector<StoreCase> cases = {
        {"landHeight",
         [] { return std::make_unique<Simulation::Data::Stores::LandHeight>(nullptr, 1, 4, glm::ivec2(64), 1); }},
        {"waterOffset",
         [] { return std::make_unique<Simulation::Data::Stores::WaterOffset>(nullptr, 1, 1, glm::ivec2(64)); }},
        {"lava", [] { return std::make_unique<Simulation::Data::Stores::Lava>(nullptr, 1, 1, glm::ivec2(64)); }},
    };
    UpdateService service;
    for (const StoreCase& each : cases) {
        auto store = each.make();
        const DebugInfo own = store->debugInfo();
        EXPECT_EQ(own.name, "Layer Information") << each.name;
        EXPECT_EQ(own.kind, DebugInfo::groupKind) << each.name;
        EXPECT_TRUE(own.children.empty()) << each.name;
        service.addStore(std::move(store));
    }
    const DebugTree tree(&service, nullptr);
    const DebugInfo root = tree.debugInfo();
    EXPECT_EQ(root.kind, DebugInfo::groupKind);
    EXPECT_EQ(root.name, "") << "the groups stand at the window's top level";
    const DebugInfo* stores = childNamed(root, "Stores");
    ASSERT_NE(stores, nullptr);
    ASSERT_EQ(stores->children.size(), cases.size());
    for (const StoreCase& each : cases) {
        const DebugInfo* entry = childNamed(*stores, each.name);
        ASSERT_NE(entry, nullptr) << each.name;
        EXPECT_EQ(entry->kind, DebugInfo::groupKind) << each.name;
        EXPECT_TRUE(entry->children.empty()) << each.name;
    }
    const DebugInfo* layers = childNamed(root, "Layers");
    ASSERT_NE(layers, nullptr);
    EXPECT_TRUE(layers->children.empty());
}

struct LayerCase {
    std::string name;
    bool visible;
};

// Each layer is a reference: asked through it, the layer gives its own name
// and its visible flag as they are now, not as they were when the tree was
// made.
TEST(DebugTree, RefersToEveryLayerWhichTellsItsVisibleFlagWhenAsked) {
    const std::vector<LayerCase> cases = {{"land", true}, {"water", false}, {"trees", true}};
    DebugTree::LayerTable table;
    for (const LayerCase& each : cases)
        table[each.name] = std::make_shared<Display::Layers::Layer>(each.name);
    const DebugTree tree(nullptr, &table);
    const DebugInfo root = tree.debugInfo();
    const DebugInfo* stores = childNamed(root, "Stores");
    ASSERT_NE(stores, nullptr);
    EXPECT_TRUE(stores->children.empty());
    const DebugInfo* layers = childNamed(root, "Layers");
    ASSERT_NE(layers, nullptr);
    ASSERT_EQ(layers->children.size(), cases.size());
    for (const LayerCase& each : cases) {
        table[each.name]->setVisible(each.visible);
        const DebugInfo* entry = childNamed(*layers, each.name);
        ASSERT_NE(entry, nullptr) << each.name;
        EXPECT_EQ(entry->kind, DebugInfo::referenceKind) << each.name;
        const auto target = entry->target.lock();
        ASSERT_EQ(target, table[each.name]) << each.name;
        const DebugInfo described = target->debugInfo();
        EXPECT_EQ(described.name, each.name);
        ASSERT_EQ(described.children.size(), 1u) << each.name;
        EXPECT_EQ(described.children[0].name, "Visible");
        EXPECT_EQ(described.children[0].boolValue, each.visible) << each.name;
        EXPECT_EQ(described.children[0].text, each.visible ? "true" : "false") << each.name;
    }
    // The window does not keep a dropped layer alive.
    table.erase("water");
    EXPECT_TRUE(childNamed(*layers, "water")->target.expired());
}

} // namespace
