// The currency toolbar and the scenario panel as the HUD page binds them:
// what each setter raises, when lists are kept and when replaced, and when
// the breakdown panel opens and closes.
#include "Support/GLTest.h"

#include "Raised.h"

#include "Games/Components/SettleScenario/GUI/Currency.h"
#include "Games/Components/SettleScenario/GUI/Scenario.h"
#include "Graphics/GUI/DHNoesis/Localisation.h"
#include "Graphics/GUI/DHNoesis/Providers.h"
#include "Platform/Xaml/GUI.h"
#include "Util/Config.h"
#include "Platform/Xaml/Controls.h"
#include "Platform/Xaml/Panels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace Games::Components::SettleScenario;
using SettleTest::Raised;

constexpr CurrencyType wood = CurrencyType::WOOD, stone = CurrencyType::STONE, mana = CurrencyType::MANA;

// Each test gets its own fixture and so its own registry, while the dictionary is a single shared
// instance that has to be filled before a test and emptied after it.
class ScenarioViews : public GLTest {
protected:
    // The game's own dictionary: explanations hide when their text is empty.
    void SetUp() override {
        GLTest::SetUp();
        Xaml::GUI::SetXamlProvider(Xaml::MakePtr<Graphics::GUI::DHNoesis::DHXamlProvider>(Util::Config::guiPath()));
        // Clearing before loading means the test starts from the game's own texts alone, even if
        // other code in the process has already filled the shared dictionary.
        Graphics::GUI::DHNoesis::Localisation::instance().clear();
        Graphics::GUI::DHNoesis::Localisation::instance().load();
    }
    void TearDown() override {
        Graphics::GUI::DHNoesis::Localisation::instance().clear();
        GLTest::TearDown();
    }

    // Builds a breakdown with one wood line per amount. The amount serves as both base and final
    // value with a multiplier of 1, so two lists differ only in their length and final amounts.
    Xaml::Ptr<CurrencyLines> linesOf(std::vector<double> finals) {
        auto lines = Xaml::MakePtr<CurrencyLines>();
        for (double amount : finals)
            lines->Add(Xaml::MakePtr<CurrencyDetailLine>(CurrencyLineValues{amount, amount, 1.0, wood}, "building_FARM",
                                                         nullptr));
        return lines;
    }
    Util::ObjectRegistry registry;
};

// The ids are joined into one string, with "!" after an item flagged as last, so a single
// comparison checks the number of items, their order and that only gold carries the flag.
TEST_F(ScenarioViews, TheToolbarListsItsEightCurrenciesInItsOwnOrder) {
    auto toolbar = Xaml::MakePtr<CurrencyToolbarData>(registry);
    std::string ids;
    for (int i = 0; i < toolbar->currencies->Count(); ++i)
        ids += toolbar->currencies->Get(i)->getId() + (toolbar->currencies->Get(i)->last_item ? "!" : "") + " ";
    EXPECT_EQ(ids, "CURRENCY_PEOPLE CURRENCY_MANA CURRENCY_LABOUR CURRENCY_FOOD CURRENCY_WOOD CURRENCY_STONE "
                   "CURRENCY_IRON CURRENCY_GOLD! ");
    // NOTHING and values outside the enumeration have no place and change nothing.
    for (std::int32_t type : {0, 9, -1}) {
        toolbar->setCurrency(type, 5.0, 1.0);
        for (int i = 0; i < toolbar->currencies->Count(); ++i)
            EXPECT_EQ(toolbar->currencies->Get(i)->amount, 0.0f) << type;
    }
    // Mana is found at index 1 because it stands second in the toolbar's order, which is not the
    // enumeration's. The highlight comes from the negative delta of -1, not from the amount, which
    // is positive.
    toolbar->setCurrency(mana, 12.5, -1.0);
    EXPECT_EQ(toolbar->currencies->Get(1)->amount, 12.5f);
    EXPECT_TRUE(toolbar->currencies->Get(1)->highlight);
}

TEST_F(ScenarioViews, AnItemRaisesOnlyWhatChanged) {
    auto toolbar = Xaml::MakePtr<CurrencyToolbarData>(registry);
    CurrencyData& item = *toolbar->currencies->Get(0);
    Raised raised(item);
    struct Step {
        float amount, delta;
        const char* expected;
    };
    // The steps build on each other, each compared with the values the one before left. Delta -2
    // turns the highlight on and delta 1 turns it off again, so both steps raise it. NaN never
    // equals itself, so setting it a second time raises the amount again although nothing looks
    // different.
    const Step steps[] = {
        {3.0f, 0.0f, "amount"},
        {3.0f, 0.0f, ""},
        {3.0f, -2.0f, "delta highlight"},
        {4.0f, 1.0f, "amount delta highlight"},
        {std::nanf(""), 1.0f, "amount"},
        {std::nanf(""), 1.0f, "amount"},
    };
    for (const Step& step : steps) {
        item.setValues(step.amount, step.delta);
        EXPECT_EQ(raised.take(), step.expected) << step.amount << " " << step.delta;
    }
    EXPECT_FALSE(item.highlight);
}

// The two differ only at zero: a total is highlighted from zero upwards, a line only above zero.
// Both write zero with a plus sign.
TEST_F(ScenarioViews, TotalsOfZeroAreHighlightedButLinesOfZeroAreNot) {
    auto toolbar = Xaml::MakePtr<CurrencyToolbarData>(registry);
    toolbar->setDetailTotal(0.0f);
    EXPECT_EQ(toolbar->detail_total->getValue(), "+0.00");
    EXPECT_TRUE(toolbar->detail_total->isHighlighted());
    toolbar->setDetailTotal(-1.5f);
    EXPECT_EQ(toolbar->detail_total->getValue(), "-1.50");
    EXPECT_FALSE(toolbar->detail_total->isHighlighted());

    struct Case {
        CurrencyLineValues values;
        const char* base;
        const char* multiplier;
        const char* final;
        bool highlighted;
    };
    // The multiplier is cut to whole percent, not rounded: 0.759 shows as 75%. The final amount is
    // shown as given and not worked out from the other two, since 2.0 times 0.759 would be 1.518
    // and the line shows +1.50.
    const Case cases[] = {
        {{0.0, 0.0, 1.0, wood}, "+0.00", "100%", "+0.00", false},
        {{2.0, 1.5, 0.759, wood}, "+2.00", "75%", "+1.50", true},
        {{-0.25, -0.5, 2.0, stone}, "-0.25", "200%", "-0.50", false},
    };
    for (const Case& c : cases) {
        CurrencyDetailLine line(c.values, "building_FARM", nullptr);
        EXPECT_EQ(line.getBaseAmount(), c.base);
        EXPECT_EQ(line.getMultiplier(), c.multiplier);
        EXPECT_EQ(line.getFinalAmount()->getValue(), c.final);
        EXPECT_EQ(line.getFinalAmount()->isHighlighted(), c.highlighted);
    }
}

// Opening takes two steps: selecting a currency records the request, and the panel becomes visible
// when the lines arrive.
TEST_F(ScenarioViews, TheBreakdownOpensWhenAskedForAndClosesOnlyForItsOwnCurrency) {
    auto toolbar = Xaml::MakePtr<CurrencyToolbarData>(registry);
    // Without the HUD's details grid the items do nothing.
    toolbar->onCurrencySelected(wood);
    EXPECT_FALSE(toolbar->detailsRequested);

    auto details = Xaml::MakePtr<Xaml::Grid>();
    // Attaching collapses the grid at once; a new grid is visible by default and would otherwise
    // show an empty breakdown.
    toolbar->attachDetails(details.GetPtr());
    EXPECT_EQ(details->GetVisibility(), Xaml::Visibility::Collapsed);
    toolbar->onCurrencySelected(wood);
    EXPECT_TRUE(toolbar->detailsRequested);
    EXPECT_EQ(toolbar->selectedCurrency, wood);
    EXPECT_EQ(details->GetVisibility(), Xaml::Visibility::Collapsed) << "opens with its lines";
    toolbar->setDetailLines(linesOf({1.0}));
    EXPECT_EQ(details->GetVisibility(), Xaml::Visibility::Visible);

    // Wood is still the selected currency, so unselecting stone leaves both the panel and the
    // request alone. When the selection moves between items, a late unselect of the old one
    // therefore can't close the new one's breakdown.
    toolbar->onCurrencyUnselected(stone);
    EXPECT_EQ(details->GetVisibility(), Xaml::Visibility::Visible);
    EXPECT_TRUE(toolbar->detailsRequested);
    // Closing also drops the lines, so the next selection can't open on the amounts of the
    // previous currency.
    toolbar->onCurrencyUnselected(wood);
    EXPECT_EQ(details->GetVisibility(), Xaml::Visibility::Collapsed);
    EXPECT_FALSE(toolbar->detailsRequested);
    EXPECT_FALSE(toolbar->detail_lines);
}

TEST_F(ScenarioViews, ABreakdownOfTheShownLengthIsCopiedIntoTheShownLines) {
    auto toolbar = Xaml::MakePtr<CurrencyToolbarData>(registry);
    toolbar->setDetailLines(linesOf({1.0, 2.0}));
    // Kept only to compare identity: the same pointer afterwards means the list object was reused
    // and just its contents changed.
    CurrencyLines* shown = toolbar->detail_lines.GetPtr();
    toolbar->setDetailLines(linesOf({3.0, -4.0}));
    EXPECT_EQ(toolbar->detail_lines.GetPtr(), shown);
    EXPECT_EQ(shown->Get(1)->getFinalAmount()->getValue(), "-4.00");
    // One line instead of two can't be copied over, so the list is replaced. The new list is built
    // while the toolbar still holds the old one, so their addresses are sure to differ.
    toolbar->setDetailLines(linesOf({3.0}));
    EXPECT_NE(toolbar->detail_lines.GetPtr(), shown);
    EXPECT_EQ(toolbar->detail_lines->Count(), 1);
}

TEST_F(ScenarioViews, TheExplanationHidesWhenItsTextIsEmpty) {
    auto toolbar = Xaml::MakePtr<CurrencyToolbarData>(registry);
    Raised raised(*toolbar);
    struct Step {
        const char* key;
        bool visible;
        const char* raised;
        bool shown;
    };
    // An empty text hides the explanation only when the key changes. The last step asks for it to
    // be visible, but its new key has an empty text, so it stays hidden and only the text is
    // raised.
    const Step steps[] = {
        {"_blank", true, "explanation_visible", true}, // the same key: no empty-text test
        {"currency_negative_FOOD", true, "explanation_text", true},
        {"currency_negative_FOOD", false, "explanation_visible", false},
        {"_blank", true, "explanation_text", false},
    };
    for (const Step& step : steps) {
        toolbar->setExplanation(step.key, step.visible);
        EXPECT_EQ(raised.take(), step.raised) << step.key << " " << step.visible;
        EXPECT_EQ(toolbar->explanation_visible, step.shown) << step.key;
    }
}

ObjectiveStatus objective(bool achieved, const char* progress, const char* key) { return {achieved, progress, key}; }

// The list is replaced when the number of objectives changes and otherwise updated item by item.
// The achieved count is raised on every call here, even when it stays 0.
TEST_F(ScenarioViews, ObjectivesOfTheShownCountAreUpdatedInPlace) {
    auto panel = Xaml::MakePtr<ScenarioData>(registry);
    Raised raised(*panel);
    panel->setObjectives({});
    EXPECT_EQ(raised.take(), "objectives_achieved");
    EXPECT_EQ(panel->objectives_achieved, 0);

    panel->setObjectives({objective(false, "0 / 7", "MISSION_TARGET_farms"), objective(true, "", "MISSION_TARGET_complete_tutorial")});
    EXPECT_EQ(raised.take(), "objectives objectives_achieved");
    EXPECT_EQ(panel->objectives_achieved, 1);
    ObjectiveGUIData* first = panel->objectives->Get(0);
    // Changes made in place show up on the item and not on the panel, so the first item needs a
    // listener of its own.
    Raised itemRaised(*first);

    // Still two objectives, so only the first item's changed values are raised; its key is the
    // same and is not raised. The achieved count goes from 1 to 2.
    panel->setObjectives({objective(true, "7 / 7", "MISSION_TARGET_farms"), objective(true, "", "MISSION_TARGET_complete_tutorial")});
    EXPECT_EQ(raised.take(), "objectives_achieved");
    EXPECT_EQ(itemRaised.take(), "achieved progress_text");
    EXPECT_EQ(panel->objectives->Get(0), first);
    EXPECT_EQ(first->getProgressText(), "7 / 7");
    EXPECT_EQ(panel->objectives_achieved, 2);

    // Going from two objectives to one replaces the list, so the earlier item pointer is not read
    // after this.
    panel->setObjectives({objective(false, "1 / 5", "MISSION_TARGET_temples")});
    EXPECT_EQ(raised.take(), "objectives objectives_achieved");
    EXPECT_EQ(panel->objectives->Count(), 1);
    EXPECT_EQ(panel->objectives_achieved, 0);
}

TEST_F(ScenarioViews, TheScenarioPanelRaisesTextsAndFlagsOnlyOnAChange) {
    auto panel = Xaml::MakePtr<ScenarioData>(registry);
    Raised raised(*panel);
    // Seven calls raise four names: the repeated title and visibility change nothing, and a new
    // panel is already not complete.
    panel->setTitle("MISSION_TITLE_wood");
    panel->setTitle("MISSION_TITLE_wood");
    panel->setDescription("MISSION_DESCRIPTION_wood");
    panel->setComplete(false);
    panel->setComplete(true);
    panel->setVisible(true);
    panel->setVisible(true);
    EXPECT_EQ(raised.take(), "title description complete visible");

    int clicks = 0;
    Util::Listener listener;
    panel->clicked.connect(listener, [&](const bool&) { ++clicks; });
    // The count is checked straight after, so the command has to emit the signal before Execute
    // returns.
    panel->getClickCommand()->Execute(Xaml::Value());
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScenarioViews, TheScenarioToolbarOpensTheDetailsWhileThePointerIsOnIt) {
    auto panel = Xaml::MakePtr<ScenarioData>(registry);
    auto toolbar = Xaml::MakePtr<Xaml::ContentControl>();
    auto details = Xaml::MakePtr<Xaml::Grid>();
    panel->attachElements(toolbar.GetPtr(), details.GetPtr());
    EXPECT_EQ(details->GetVisibility(), Xaml::Visibility::Collapsed);
    int shown = 0;
    Util::Listener listener;
    panel->detailsShown.connect(listener, [&](const bool&) { ++shown; });
    // The pointer events are raised by hand on the toolbar, the element that opens the details.
    Xaml::MouseEventArgs enter(Xaml::UIElement::MouseEnterEvent, toolbar.GetPtr(), {});
    toolbar->RaiseEvent(enter);
    EXPECT_EQ(details->GetVisibility(), Xaml::Visibility::Visible);
    EXPECT_EQ(shown, 1);
    Xaml::MouseEventArgs leave(Xaml::UIElement::MouseLeaveEvent, toolbar.GetPtr(), {});
    // Leaving collapses the details without emitting the signal again, so the count stays at 1.
    toolbar->RaiseEvent(leave);
    EXPECT_EQ(details->GetVisibility(), Xaml::Visibility::Collapsed);
    EXPECT_EQ(shown, 1);
}

} // namespace
