/*
 * Walks small trees of components and looks components up by type in a list. Nodes write their
 * names into two vectors shared by the whole file, so the order of calls can be compared as a list
 * of names. The Walks fixture empties both vectors before a test and runs one update pass and one
 * draw pass from a given root.
 */
#include "Games/Components/Component.h"
#include "Games/Components/GameData.h"
#include "Graphics/GUI/Updatable.h"
#include "Util/Assert.h"
#include "Util/Exception.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Simulation::Data::TimeElapsed;

// A test that walks twice has to clear these in between, or it sees both runs joined.
std::vector<std::string> updates, draws;

class Node : public Games::Components::Component {
public:
    explicit Node(std::string name) : name(std::move(name)) {}
    void update(const TimeElapsed&) override { updates.push_back(name); }
    void draw(const glm::ivec2&, const TimeElapsed&) override { draws.push_back(name); }
    std::string name;
};

// Adds nothing but a distinct type: the lookup can ask for it by itself, while it still counts as
// a Node.
class Special : public Node {
public:
    using Node::Node;
};

class Walks : public ::testing::Test {
protected:
    void SetUp() override {
        updates.clear();
        draws.clear();
    }
    void walk(Games::Updatable& root) {
        root.updateTree(TimeElapsed::fixedFrame());
        root.drawTree({640, 480}, TimeElapsed::fixedFrame());
    }
};

TEST_F(Walks, ParentsComeBeforeChildrenAndSiblingsInTheOrderAdded) {
    Node p("P"), q("Q"), r("R"), s("S");
    p.addChild(&q);
    p.addChild(&r);
    q.addChild(&s);
    walk(p);
    // S comes before R because the walk goes depth first: Q's whole subtree is finished before Q's
    // sibling starts.
    const std::vector<std::string> order = {"P", "Q", "S", "R"};
    EXPECT_EQ(updates, order);
    EXPECT_EQ(draws, order);
}

TEST_F(Walks, AHiddenComponentHidesItsSubtreeButKeepsUpdating) {
    Node p("P"), q("Q");
    p.addChild(&q);
    p.setVisible(false);
    walk(p);
    EXPECT_EQ(updates, (std::vector<std::string>{"P", "Q"}));
    EXPECT_TRUE(draws.empty());
    EXPECT_FALSE(p.isVisible());
}

TEST_F(Walks, AChildAddedTwiceRunsTwiceAndIsRemovedOneEntryAtATime) {
    Node p("P"), q("Q"), stranger("X");
    p.addChild(&q);
    p.addChild(&q);
    walk(p);
    EXPECT_EQ(updates, (std::vector<std::string>{"P", "Q", "Q"}));
    p.removeChild(&q);
    updates.clear();
    walk(p);
    EXPECT_EQ(updates, (std::vector<std::string>{"P", "Q"}));

    // The stranger was never added, so the children must stay as they are and the failed removal
    // must leave a report.
    p.removeChild(&stranger);
    bool reported = false;
    for (const auto& text : Util::reportedAssertTexts())
        reported = reported || text.rfind("Could not find child updatable to remove", 0) == 0;
    EXPECT_TRUE(reported);
    updates.clear();
    walk(p);
    EXPECT_EQ(updates, (std::vector<std::string>{"P", "Q"}));
}

TEST(GetComponent, FindsTheFirstOfATypeAndThrowsWhenThereIsNone) {
    Games::Components::ComponentList components;
    components.push_back(std::make_unique<Node>("plain"));
    components.push_back(std::make_unique<Special>("first"));
    components.push_back(std::make_unique<Special>("second"));
    EXPECT_EQ(Games::Components::getComponent<Special>(components).name, "first");
    // A Special would match as well, so it is the position in the list that decides.
    EXPECT_EQ(Games::Components::getComponent<Node>(components).name, "plain");
    // Leaves the plain Node in place, so the lookup fails on a list that is not empty.
    components.erase(components.begin() + 1, components.end());
    try {
        Games::Components::getComponent<Special>(components);
        FAIL() << "no Special component, yet one was found";
    } catch (const Exception& error) {
        EXPECT_NE(std::string(error.what()).find("Do not have component"), std::string::npos);
    }
}

TEST(GameData, StartsWithNothingPresent) {
    Games::Components::GameData data;
    EXPECT_FALSE(data.world.has_value());
}

} // namespace
