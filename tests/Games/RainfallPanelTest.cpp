// The rainfall panel against a real world's rainfall section: the cells read
// from the season table, presets, clicks, drags over cells, right-click
// copies and the advanced switch, each step checked against the cells and
// the signals it raises.
#include "Support/GLTest.h"

#include "Games/Components/GameUI/RainfallData.h"
#include "Platform/Xaml/DragDrop.h"
#include "Platform/Xaml/Panels.h"
#include "Simulation/Worlds/World.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using Games::Components::GameUI::RainfallData;
using Games::Components::GameUI::RainfallPreset;

std::string tableText(const RainfallData::SeasonTable& table) {
    std::string text;
    for (int value : table)
        text += std::to_string(value);
    return text;
}

// The panel's signals, one entry each in the order raised.
struct RainfallLog : Util::Listener {
    explicit RainfallLog(RainfallData& panel) {
        panel.valueSelected.connect(*this, [this](const int& value) { add("value " + std::to_string(value)); });
        panel.seasonsChanged.connect(*this,
                                     [this](const RainfallData::SeasonTable& t) { add("seasons " + tableText(t)); });
        panel.optionsChanged.connect(*this, [this](const RainfallData::Options& o) {
            add("options " + tableText(o.attributeMappings) + (o.rainfallAdvancedMode ? " advanced" : ""));
            last = o;
        });
    }
    void add(const std::string& line) { all += (all.empty() ? "" : "; ") + line; }
    std::string take() { return std::exchange(all, {}); }
    std::string all;
    RainfallData::Options last;
};

// The cells' "index" as the page reads it, and which are selected.
std::string indices(const RainfallData& panel) {
    std::string text;
    for (int i = 0; i < 9; ++i)
        text += std::to_string(panel.cell(i)->getIndex());
    return text;
}
std::string selection(const RainfallData& panel) {
    std::string text;
    for (int i = 0; i < 9; ++i)
        text += panel.cell(i)->selected ? 'x' : '.';
    return text;
}

class RainfallPanel : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        world = std::make_unique<Simulation::Worlds::World>();
        world->size = {64, 64};
        registry.add(world.get());
    }

    Util::ObjectRegistry registry;
    std::unique_ptr<Simulation::Worlds::World> world;
};

TEST_F(RainfallPanel, StepsChangeTheCellsAndRaiseTheirSignalsInOrder) {
    world->config.rainfall.attributeMappings = {0, 0, 1, 1, 2, 2, 3, 3};
    auto panel = Xaml::MakePtr<RainfallData>(registry);
    RainfallLog log(*panel);
    auto grid = Xaml::MakePtr<Xaml::Grid>();
    const auto left = [&](int cell) { panel->cell(cell)->getLeftClick()->Execute(Xaml::Value(Xaml::Ptr<Xaml::BaseObject>(grid))); };
    const auto enter = [&](int cell) { panel->cell(cell)->getDragEnter()->Execute(Xaml::Value()); };
    const auto right = [&](int cell) { panel->cell(cell)->getRightClick()->Execute(Xaml::Value()); };
    const auto preset = [&](const char* name) {
        panel->getSetPreset()->Execute(Xaml::Value(Xaml::Ptr<Xaml::BaseObject>(Xaml::MakePtr<RainfallPreset>(name))));
    };

    struct Step {
        const char* what;
        std::function<void()> action;
        std::string signals, indices, selection;
    };
    const Step steps[] = {
        {"read from the world", [] {}, "", "112233449", "xx......."},
        {"MONSOON", [&] { preset("MONSOON"); }, "seasons 00112222; options 00112222 advanced", "112233339",
         "........x"},
        {"a name that is no preset", [&] { preset("monsoon"); }, "", "112233339", "........x"},
        // The yearly cell selects itself alone and starts no drag.
        {"yearly click", [&] { left(8); }, "value 8", "112233339", "........x"},
        {"enter without a drag", [&] { enter(0); }, "", "112233339", "........x"},
        {"press on a cell of pattern 2", [&] { left(4); }, "value 2", "112233339", "....xxxx."},
        {"drag over three cells",
         [&] {
             enter(0);
             enter(1);
             enter(2);
         },
         "seasons 20112222; seasons 22112222; seasons 22212222", "333233339", "xxx.xxxx."},
        {"drag ends, entering does nothing",
         [&] {
             Xaml::DragDrop::Cancel(grid.GetPtr());
             enter(3);
         },
         "", "333233339", "xxx.xxxx."},
        // Cell 3's neighbours hold 2 and 8 only: it takes 0, a copy of its old 1.
        {"right click", [&] { right(3); }, "options 22202222", "333133339", "...x....."},
        {"right click on the yearly cell", [&] { right(8); }, "", "333133339", "...x....."},
        {"advanced on", [&] { panel->setAdvanced(true); }, "", "333133339", "...x....."},
        {"advanced off", [&] { panel->setAdvanced(false); }, "seasons 22222222; value 2", "333333339",
         "xxxxxxxx."},
    };
    for (const Step& step : steps) {
        step.action();
        EXPECT_EQ(log.take(), step.signals) << step.what;
        EXPECT_EQ(indices(*panel), step.indices) << step.what;
        EXPECT_EQ(selection(*panel), step.selection) << step.what;
    }
}

TEST_F(RainfallPanel, RightClickCopyTakesTheFirstFreePatternAndKeepsTheSeasonTable) {
    world->config.rainfall.attributeMappings = {5, 0, 1, 1, 2, 2, 3, 3};
    auto panel = Xaml::MakePtr<RainfallData>(registry);
    RainfallLog log(*panel);
    panel->cell(0)->getRightClick()->Execute(Xaml::Value());
    EXPECT_EQ(panel->cell(0)->pattern, 4);
    // Attribute 4 becomes a copy of 5; the rest of the record is the copy
    // form's, but the table is the panel's, so applying it keeps the world's.
    const auto expected = Simulation::Data::Operations::SetRainfall::copyOptions(5, 4);
    EXPECT_EQ(log.last.attributes[4].copyFrom, expected.attributes[4].copyFrom);
    EXPECT_EQ(tableText(log.last.attributeMappings), "40112233");
    EXPECT_FALSE(log.last.rainfallAdvancedMode);
}

TEST_F(RainfallPanel, IndexWritesAreTheInverseOfItsReadsAndTheListsAreComplete) {
    auto panel = Xaml::MakePtr<RainfallData>(registry);
    auto* cell = panel->cell(2);
    cell->setIndex(cell->getIndex());
    EXPECT_EQ(cell->pattern, 1);
    cell->setIndex(6);
    EXPECT_EQ(cell->pattern, 5);
    ASSERT_EQ(panel->getPresets()->Count(), 6);
    EXPECT_EQ(panel->getPresets()->Get(2)->getValue(), "MONSOON");
    ASSERT_EQ(panel->getLegend()->Count(), 12);
    EXPECT_EQ(panel->getLegend()->Get(0)->value, 3000);
    EXPECT_EQ(panel->getLegend()->Get(11)->getColour()->GetColor(), (Xaml::Color{1, 1, 1, 1}));
    EXPECT_EQ(panel->getOption(), "");
    // A world in advanced mode sets the flag and nothing else.
    world->config.rainfall.rainfallAdvancedMode = true;
    auto advanced = Xaml::MakePtr<RainfallData>(registry);
    EXPECT_TRUE(advanced->getAdvanced());
    EXPECT_EQ(indices(*advanced), "112233449");
}

} // namespace
