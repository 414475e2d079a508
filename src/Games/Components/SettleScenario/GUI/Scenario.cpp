/*
 * Feeds the HUD's scenario panel and opens its details on hover. Text, flags and objectives come
 * in through setters that store the value and raise a change notification under the registered
 * property name. The page elements arrive separately: the constructor calls watchHud, which hands
 * them to attachElements once the HUD page is loaded, and from then on the toolbar's mouse events
 * drive showDetails. The element pointers are plain and may be null, so the code tests them before
 * use.
 */
#include "Games/Components/SettleScenario/GUI/Scenario.h"

#include "Games/Components/GameUI/Component.h"
#include "Graphics/GUI/DHNoesis/NotifyPropertyChanged.h"
#include "Platform/Xaml/Controls.h"
#include "Platform/Xaml/Panels.h"

#include <algorithm>

namespace Games::Components::SettleScenario {

ScenarioData::ScenarioData(Util::ObjectRegistry& registry)
    : objectives(Xaml::MakePtr<Xaml::ObservableCollection<ObjectiveGUIData>>()), registry(registry),
      // Made without an owner: an owned text translates its key at once,
      // and the empty key would report a missing translation at every start.
      title(), description(),
      clickCommand(Xaml::MakePtr<Xaml::DelegateCommand>()) {
    // These strings are the binding names; the setters below must notify with exactly the same
    // spelling or a bound control keeps its old value.
    Xaml::Reflection::RegisterType<ScenarioData>("ScenarioGUIData", [](Xaml::TypeClassBuilder<ScenarioData>& builder) {
        builder.AddProperty("objectives", &ScenarioData::objectives);
        builder.AddProperty("objectives_achieved", &ScenarioData::objectives_achieved);
        builder.AddProperty("title", &ScenarioData::getTitle);
        builder.AddProperty("description", &ScenarioData::getDescription);
        builder.AddProperty("complete", &ScenarioData::complete);
        builder.AddProperty("visible", &ScenarioData::visible);
        builder.AddProperty("ClickCommand", &ScenarioData::getClickCommand);
    });
    clickCommand->SetExecuteFunc([this](const Xaml::Value&) { clicked.emit(true); });
    watchHud();
}

// Without a HUD or a view nothing is attached, and the setters still work on the model alone.
// Otherwise the elements are taken on each Loaded event, and at once if the page is loaded
// already.
void ScenarioData::watchHud() {
    auto* hud = registry.find<GameUI::Component>();
    DH_ASSERT(hud != nullptr, "do not have game UI");
    if (!hud || !hud->getView())
        return;
    auto attachFrom = [this](Xaml::FrameworkElement& page) {
        attachElements(page.FindName<Xaml::ContentControl>("ScenarioToolbar"), page.FindName<Xaml::Grid>("ScenarioDetails"),
                       page.FindName<Xaml::FrameworkElement>("SettleCurrencyBar"));
    };
    GameUI::GameGUIView* page = hud->getView();
    page->AddHandler(Xaml::FrameworkElement::LoadedEvent,
                     [attachFrom, alive = std::weak_ptr<int>(alive)](Xaml::BaseObject* sender, const Xaml::RoutedEventArgs&) {
                         // attachFrom holds a plain this, so the expiry test has to come before it
                         // runs.
                         if (alive.expired())
                             return;
                         auto* loaded = dynamic_cast<Xaml::Page*>(sender);
                         DH_ASSERT(loaded != nullptr, "game UI wrong type");
                         if (loaded)
                             attachFrom(*loaded);
                     });
    // The HUD may have laid its page out before the scenario was made.
    if (page->IsLoaded())
        attachFrom(*page);
}

// Any of the three may be null. Details start collapsed, and without a toolbar no hover handlers
// are added, so they stay closed.
void ScenarioData::attachElements(Xaml::FrameworkElement* toolbar, Xaml::FrameworkElement* details,
                                  Xaml::FrameworkElement* currencies) {
    scenarioToolbar = toolbar;
    scenarioDetails = details;
    currencyBar = currencies;
    if (scenarioDetails)
        scenarioDetails->SetVisibility(Xaml::Visibility::Collapsed);
    if (!scenarioToolbar)
        return;
    scenarioToolbar->AddHandler(Xaml::UIElement::MouseEnterEvent, [this, alive = std::weak_ptr<int>(alive)](Xaml::BaseObject*, const Xaml::RoutedEventArgs&) {
        if (alive.expired())
            return;
        // The details are placed and made visible before listeners hear of it, so a listener can
        // already find them open.
        showDetails();
        detailsShown.emit(true);
    });
    scenarioToolbar->AddHandler(Xaml::UIElement::MouseLeaveEvent, [this, alive = std::weak_ptr<int>(alive)](Xaml::BaseObject*, const Xaml::RoutedEventArgs&) {
        if (!alive.expired() && scenarioDetails)
            scenarioDetails->SetVisibility(Xaml::Visibility::Collapsed);
    });
}

// The details open under the toolbar, and under the currency bar where the
// two share the top of a narrow window: the player reads the objectives
// without losing sight of the treasury.
void ScenarioData::showDetails() {
    if (!scenarioDetails)
        return;
    constexpr float gap = 6.0f;
    float top = gap;
    // The height test also protects the division below: a toolbar not yet laid out has height 0,
    // and the details then open at the plain gap.
    if (currencyBar && currencyBar->GetIsVisible() && scenarioToolbar && scenarioToolbar->GetActualHeight() > 0.0f) {
        const Xaml::Rect bar = scenarioToolbar->GetViewBounds(), money = currencyBar->GetViewBounds();
        // True when the horizontal ranges overlap: a toolbar from 100 to 300 and a currency bar
        // from 250 to 500 do, ranges that only touch do not.
        const bool sideBySide = money.x < bar.x + bar.width && bar.x < money.x + money.width;
        // View bounds are scaled while the margin is in the element's own units, so the distance
        // is divided by this. A toolbar 120 high drawn 60 high gives 0.5; with its bottom at 60
        // and the currency bar's at 90, the margin is 30 / 0.5 + 6 = 66.
        const float scale = bar.height / scenarioToolbar->GetActualHeight();
        if (sideBySide && money.y + money.height > bar.y + bar.height)
            top = std::max(gap, (money.y + money.height - bar.y - bar.height) / scale + gap);
    }
    scenarioDetails->SetValue(Xaml::FrameworkElement::MarginProperty(), Xaml::Value(Xaml::Thickness(0.0f, top, 0.0f, 0.0f)));
    scenarioDetails->SetVisibility(Xaml::Visibility::Visible);
}

// Compares keys, not translated texts, so the call updateObjectives makes on every pass costs no
// new translation or notification while the key stays the same.
void ScenarioData::setTitle(const std::string& key) {
    if (key == title.getKey())
        return;
    title.setKey(key);
    Graphics::GUI::DHNoesis::notifyPropertyChanged(*this, "title");
}

void ScenarioData::setDescription(const std::string& key) {
    if (key == description.getKey())
        return;
    description.setKey(key);
    Graphics::GUI::DHNoesis::notifyPropertyChanged(*this, "description");
}

void ScenarioData::setComplete(bool value) {
    if (value == complete)
        return;
    complete = value;
    OnPropertyChanged("complete");
}

void ScenarioData::setVisible(bool value) {
    if (value == visible)
        return;
    visible = value;
    OnPropertyChanged("visible");
}

// With an unchanged count the rows are updated in place, so the collection and its row objects
// stay the same; any other count rebuilds them all. Rows are matched by position, so the caller
// should keep a steady order.
void ScenarioData::setObjectives(const std::vector<ObjectiveStatus>& list) {
    int achieved = 0;
    if (objectives->Count() == int(list.size())) {
        for (int i = 0; i < objectives->Count(); ++i) {
            objectives->Get(i)->update(list[size_t(i)]);
            achieved += list[size_t(i)].achieved ? 1 : 0;
        }
    } else {
        objectives->Clear();
        for (const ObjectiveStatus& status : list) {
            objectives->Add(Xaml::MakePtr<ObjectiveGUIData>(status));
            achieved += status.achieved ? 1 : 0;
        }
        OnPropertyChanged("objectives");
    }
    // Counted afresh from the list on each call, never added to the old value, and announced even
    // when it is unchanged.
    objectives_achieved = achieved;
    OnPropertyChanged("objectives_achieved");
}

} // namespace Games::Components::SettleScenario
