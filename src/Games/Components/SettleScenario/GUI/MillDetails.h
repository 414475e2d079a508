#pragma once

#include "Games/Components/SettleScenario/GUI/MillCurrency.h"
#include "Graphics/GUI/Noesis/Data.h"
#include "Platform/Xaml/Collection.h"
#include "Util/Signal.h"

#include <cstdint>
#include <string>

namespace Games::Components::SettleScenario {

// The mill's choice of the currency it speeds up ("SettleScenarioMillDetails").
class MillDetails : public Noesis::Data {
public:
    MillDetails();

    // An index outside the list is ignored.
    void setSelectedCurrencyIndex(std::int32_t index);
    std::int32_t getSelectedCurrencyIndex() const { return selectedIndex; }
    // Shown as a whole number, cut towards zero.
    void setProductionIncrease(double value);
    const std::string& getProductionIncrease() const { return productionIncrease; }

    Xaml::Ptr<Xaml::ObservableCollection<MillCurrency>> currencies;
    Util::Signal<CurrencyType> currencySelected;

private:
    std::int32_t selectedIndex = 0;
    std::string productionIncrease;
};

} // namespace Games::Components::SettleScenario
