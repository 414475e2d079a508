#pragma once

#include "Games/Components/SettleScenario/GUI/CurrencyData.h"
#include "Games/Components/SettleScenario/GUI/CurrencyDetailLine.h"
#include "Games/Components/SettleScenario/Names.h"
#include "Graphics/GUI/DHNoesis/LocalisedString.h"
#include "Graphics/GUI/Noesis/Data.h"
#include "Graphics/GUI/Noesis/HighlightString.h"
#include "Platform/Xaml/Collection.h"
#include "Util/ObjectRegistry.h"

#include <cstdint>
#include <optional>
#include <memory>
#include <string>

namespace Xaml {
class FrameworkElement;
}

namespace Games::Components::SettleScenario {

using CurrencyLines = Xaml::ObservableCollection<CurrencyDetailLine>;

// The HUD's currency toolbar ("SettleScenarioCurrencyToolbarData"): one item
// per currency, and the breakdown of the chosen one by building kind, which
// the scenario supplies while it is asked for.
class CurrencyToolbarData : public Noesis::Data {
public:
    // The toolbar's currencies, left to right (PEOPLE, MANA, LABOUR, FOOD,
    // WOOD, STONE, IRON, GOLD).
    static constexpr CurrencyType order[8] = {CurrencyType::PEOPLE, CurrencyType::MANA,  CurrencyType::LABOUR,
                                              CurrencyType::FOOD,   CurrencyType::WOOD,  CurrencyType::STONE,
                                              CurrencyType::IRON,   CurrencyType::GOLD};
    // Where a currency stands in the toolbar, or nothing for NOTHING and unknown values.
    static std::optional<int> positionOf(std::int32_t currency);

    explicit CurrencyToolbarData(Util::ObjectRegistry& registry);

    void setCurrency(std::int32_t currency, double amount, double delta);
    void setVisible(bool value);
    void onCurrencySelected(CurrencyType currency);
    void onCurrencyUnselected(CurrencyType currency);
    void setDetailLines(const Xaml::Ptr<CurrencyLines>& lines);
    void setDetailTotal(float value);
    void setDetailName(const std::string& key);
    void setDetailImage(const Xaml::Ptr<Xaml::BitmapImage>& image);
    void setExplanation(const std::string& key, bool visible);

    bool getVisible() const { return visible; }
    const std::string& getDetailName() const { return detailName.getValue(); }
    const std::string& getExplanationText() const { return explanationText.getValue(); }
    Xaml::FrameworkElement* getDetailsElement() const { return details; }
    // Attaches the HUD page's details grid (what the page's Loaded handler does).
    void attachDetails(Xaml::FrameworkElement* element);

    Xaml::Ptr<Xaml::ObservableCollection<CurrencyData>> currencies;
    Xaml::Ptr<CurrencyLines> detail_lines;
    Xaml::Ptr<Noesis::HighlightString> detail_total;
    bool explanation_visible = false;
    Xaml::Ptr<Xaml::BitmapImage> detail_image;

    // Whether the scenario should supply a breakdown, and of which currency.
    bool detailsRequested = false;
    CurrencyType selectedCurrency = CurrencyType::PEOPLE;

private:
    void watchHud(Util::ObjectRegistry& registry);

    Graphics::GUI::DHNoesis::LocalisedString detailName;
    Graphics::GUI::DHNoesis::LocalisedString explanationText;
    bool visible = false;
    Xaml::FrameworkElement* details = nullptr;
    // The HUD page may outlive this model: its Loaded handler checks this first.
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};

} // namespace Games::Components::SettleScenario
