#pragma once

#include "Games/Components/SettleScenario/Names.h"
#include "Graphics/GUI/Noesis/Data.h"
#include "Platform/Xaml/DelegateCommand.h"
#include "Platform/Xaml/Media.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Games::Components::SettleScenario {

// One currency as the toolbar and the building panel's cost list show it
// ("SettleScenarioCurrencyData"): its picture, amount and change, drawn
// attention to while the change is negative.
class CurrencyData : public Noesis::Data {
public:
    using Handler = std::function<void(CurrencyType currency)>;

    CurrencyData(const std::string& key, Xaml::Ptr<Xaml::BitmapImage> icon, CurrencyType currency, Handler selected,
                 Handler unselected);

    void setValues(float newAmount, float newDelta);
    void setLastItem();

    std::int32_t getCurrency() const { return currency; }
    const std::string& getId() const { return id; }
    Xaml::DelegateCommand* getSelected() const { return selectedCommand.GetPtr(); }
    Xaml::DelegateCommand* getUnselected() const { return unselectedCommand.GetPtr(); }

    Xaml::Ptr<Xaml::BitmapImage> icon;
    float amount = 0.0f;
    float delta = 0.0f;
    bool last_item = false;
    bool highlight = false;

private:
    std::string id;
    CurrencyType currency;
    Handler selectedHandler;
    Handler unselectedHandler;
    Xaml::Ptr<Xaml::DelegateCommand> selectedCommand;
    Xaml::Ptr<Xaml::DelegateCommand> unselectedCommand;
};

} // namespace Games::Components::SettleScenario
