/*
 * Feeds the currency toolbar of the game's HUD and the details grid that opens for a selected
 * currency. The constructor builds the items and hands them callbacks; selecting an item only
 * records the currency and sets detailsRequested. The grid appears later, when setDetailLines
 * delivers lines while that flag is set, and unselecting the same currency collapses it again. The
 * grid belongs to the HUD page and is looked up by name once that page has loaded; until then
 * details is null and selections are ignored.
 */
#include "Games/Components/SettleScenario/GUI/Currency.h"

#include "Games/Components/GameUI/Component.h"
#include "Games/Components/SettleScenario/Names.h"
#include "Graphics/GUI/DHNoesis/Localisation.h"
#include "Platform/Xaml/Controls.h"
#include "Platform/Xaml/Panels.h"

#include <fmt/format.h>

namespace Games::Components::SettleScenario {

// The result doubles as an index into currencies, because the constructor adds the items in the
// sequence of order: FOOD gives 3 and GOLD gives 7.
std::optional<int> CurrencyToolbarData::positionOf(std::int32_t currency) {
    for (int position = 0; position < 8; ++position)
        if (order[position] == currency)
            return position;
    return std::nullopt;
}

CurrencyToolbarData::CurrencyToolbarData(Util::ObjectRegistry& registry)
    : currencies(Xaml::MakePtr<Xaml::ObservableCollection<CurrencyData>>()),
      detail_lines(Xaml::MakePtr<CurrencyLines>()), detail_total(Xaml::MakePtr<Noesis::HighlightString>()),
      detailName("_blank", "detail_name", *this), explanationText("_blank", "explanation_text", *this) {
    Xaml::Reflection::RegisterType<CurrencyToolbarData>(
        "SettleScenarioCurrencyToolbarData", [](Xaml::TypeClassBuilder<CurrencyToolbarData>& builder) {
            builder.AddProperty("currencies", &CurrencyToolbarData::currencies);
            builder.AddProperty("detail_lines", &CurrencyToolbarData::detail_lines);
            builder.AddProperty("detail_name", &CurrencyToolbarData::getDetailName);
            builder.AddProperty("explanation_text", &CurrencyToolbarData::getExplanationText);
            builder.AddProperty("detail_total", &CurrencyToolbarData::detail_total);
            // The one property here with a setter, so a binding can write it as well as read it.
            builder.AddProperty("visible", &CurrencyToolbarData::getVisible, &CurrencyToolbarData::setVisible);
            builder.AddProperty("explanation_visible", &CurrencyToolbarData::explanation_visible);
            builder.AddProperty("detail_image", &CurrencyToolbarData::detail_image);
        });
    for (const CurrencyType currency : order) {
        const std::string name = currencyName(currency);
        currencies->Add(Xaml::MakePtr<CurrencyData>(
            "CURRENCY_" + name, Xaml::MakePtr<Xaml::BitmapImage>("images/currency_" + name + ".png"), currency,
            [this](CurrencyType type) { onCurrencySelected(type); },
            [this](CurrencyType type) { onCurrencyUnselected(type); }));
    }
    // order has eight entries, so this marks index 7, GOLD.
    currencies->Get(currencies->Count() - 1)->setLastItem();
    watchHud(registry);
}

void CurrencyToolbarData::watchHud(Util::ObjectRegistry& registry) {
    auto* hud = registry.find<GameUI::Component>();
    DH_ASSERT(hud != nullptr, "do not have game UI");
    if (!hud || !hud->getView())
        return;
    GameUI::GameGUIView* page = hud->getView();
    // The grid is looked up afresh on each Loaded event, so a page that loads again replaces the
    // stored pointer. The capture is a weak pointer because a shared one would keep the count
    // above zero and expired() would never turn true.
    page->AddHandler(Xaml::FrameworkElement::LoadedEvent,
                     [this, alive = std::weak_ptr<int>(alive)](Xaml::BaseObject* sender, const Xaml::RoutedEventArgs&) {
                         if (alive.expired())
                             return;
                         auto* loaded = dynamic_cast<Xaml::Page*>(sender);
                         DH_ASSERT(loaded != nullptr, "game UI wrong type");
                         if (loaded)
                             attachDetails(loaded->FindName<Xaml::Grid>("SettleCurrencyToolbarDetails"));
                     });
    // The HUD may have laid its page out before the scenario was made.
    if (page->IsLoaded())
        attachDetails(page->FindName<Xaml::Grid>("SettleCurrencyToolbarDetails"));
}

// A null element is stored too, which leaves the selection handlers with nothing to do. Collapsing
// the grid here keeps it hidden until setDetailLines shows it.
void CurrencyToolbarData::attachDetails(Xaml::FrameworkElement* element) {
    DH_ASSERT(element != nullptr, "could not find currency details");
    details = element;
    if (details)
        details->SetVisibility(Xaml::Visibility::Collapsed);
}

// Currencies without a place in the toolbar are skipped. Values are narrowed to float before
// setValues compares them, so a step from 16777216 to 16777217 counts as no change.
void CurrencyToolbarData::setCurrency(std::int32_t currency, double amount, double delta) {
    if (const auto position = positionOf(currency))
        currencies->Get(*position)->setValues(float(amount), float(delta));
}

void CurrencyToolbarData::setVisible(bool value) {
    if (value == visible)
        return;
    visible = value;
    OnPropertyChanged("visible");
}

void CurrencyToolbarData::onCurrencySelected(CurrencyType currency) {
    if (!details)
        return;
    // Dropping the old lines makes the next setDetailLines adopt the new currency's list instead
    // of copying into the previous one's.
    detail_lines.Reset();
    selectedCurrency = currency;
    detailsRequested = true;
}

// Only the current selection can close the grid. If STONE is selected before WOOD reports that it
// was unselected, the late WOOD call is ignored and STONE's details stay.
void CurrencyToolbarData::onCurrencyUnselected(CurrencyType currency) {
    if (!details || currency != selectedCurrency)
        return;
    details->SetVisibility(Xaml::Visibility::Collapsed);
    detailsRequested = false;
    detail_lines.Reset();
}

void CurrencyToolbarData::setDetailLines(const Xaml::Ptr<CurrencyLines>& lines) {
    // The same number of lines is copied in place: the page keeps its list.
    if (detail_lines && lines && detail_lines->Count() == lines->Count()) {
        for (int i = 0; i < lines->Count(); ++i)
            detail_lines->Get(i)->update(*lines->Get(i));
    } else {
        // Reached when there is no list yet, when the new one is null or when the counts differ,
        // say 3 lines and then 4. The model then shares the caller's list rather than copying from
        // it.
        detail_lines = lines;
    }
    OnPropertyChanged("detail_lines");
    if (detailsRequested && details)
        details->SetVisibility(Xaml::Visibility::Visible);
}

// The sign is always written: 3.5 becomes "+3.50" and -1.25 becomes "-1.25". Zero counts as
// highlighted here.
void CurrencyToolbarData::setDetailTotal(float value) {
    detail_total->setValue(fmt::format("{:+.2f}", value));
    detail_total->setHighlighted(value >= 0.0f);
}

void CurrencyToolbarData::setDetailName(const std::string& key) {
    if (key == detailName.getKey())
        return;
    detailName.setKey(key);
}

void CurrencyToolbarData::setDetailImage(const Xaml::Ptr<Xaml::BitmapImage>& image) {
    if (image.GetPtr() != detail_image.GetPtr())
        detail_image = image;
    OnPropertyChanged("detail_image");
}

// The parameter hides the member of the same name, so the toolbar's own visibility is untouched. A
// new key whose text is empty turns a request to show into one to hide.
void CurrencyToolbarData::setExplanation(const std::string& key, bool visible) {
    if (key != explanationText.getKey()) {
        explanationText.setKey(key);
        if (explanationText.getValue().empty())
            visible = false;
    }
    if (visible == explanation_visible)
        return;
    explanation_visible = visible;
    OnPropertyChanged("explanation_visible");
}

} // namespace Games::Components::SettleScenario
