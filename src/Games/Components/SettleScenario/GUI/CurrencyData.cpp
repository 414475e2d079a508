/*
 * Holds the bindable state of one currency item and turns its two commands into calls to the
 * handlers given at construction. Values come in through setValues, which raises a property only
 * when its value differs, and user actions go out through the commands with the item's currency as
 * argument.
 */
#include "Games/Components/SettleScenario/GUI/CurrencyData.h"

namespace Games::Components::SettleScenario {

CurrencyData::CurrencyData(const std::string& key, Xaml::Ptr<Xaml::BitmapImage> icon, CurrencyType currency,
                           Handler selected, Handler unselected)
    : icon(std::move(icon)), id(key), currency(currency), selectedHandler(std::move(selected)),
      unselectedHandler(std::move(unselected)), selectedCommand(Xaml::MakePtr<Xaml::DelegateCommand>()),
      unselectedCommand(Xaml::MakePtr<Xaml::DelegateCommand>()) {
    Xaml::Reflection::RegisterType<CurrencyData>(
        "SettleScenarioCurrencyData", [](Xaml::TypeClassBuilder<CurrencyData>& builder) {
            builder.AddProperty("icon", &CurrencyData::icon);
            builder.AddProperty("amount", &CurrencyData::amount);
            builder.AddProperty("delta", &CurrencyData::delta);
            builder.AddProperty("selected", &CurrencyData::getSelected);
            builder.AddProperty("unselected", &CurrencyData::getUnselected);
            builder.AddProperty("last_item", &CurrencyData::last_item);
            builder.AddProperty("id", &CurrencyData::getId);
            builder.AddProperty("highlight", &CurrencyData::highlight);
        });
    // The command's own parameter is ignored. An empty handler is allowed and makes the command do
    // nothing, as calling an empty std::function would throw.
    selectedCommand->SetExecuteFunc([this](const Xaml::Value&) {
        if (selectedHandler)
            selectedHandler(this->currency);
    });
    unselectedCommand->SetExecuteFunc([this](const Xaml::Value&) {
        if (unselectedHandler)
            unselectedHandler(this->currency);
    });
}

void CurrencyData::setValues(float newAmount, float newDelta) {
    // A NaN never equals itself, so it is always written.
    if (!(newAmount == amount)) {
        amount = newAmount;
        OnPropertyChanged("amount");
    }
    if (newDelta != delta) {
        delta = newDelta;
        // Set before either notification, so a listener reading both sees a matching pair: a delta
        // of -0.5 gives true, 0 gives false.
        highlight = delta < 0.0f;
        OnPropertyChanged("delta");
        OnPropertyChanged("highlight");
    }
}

// One-way: there is no call to clear the mark, and repeated calls raise nothing.
void CurrencyData::setLastItem() {
    if (last_item)
        return;
    last_item = true;
    OnPropertyChanged("last_item");
}

} // namespace Games::Components::SettleScenario
