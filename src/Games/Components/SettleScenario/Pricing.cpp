// What terrain edits and temperature changes cost while a scenario runs, and
// the red texts that tell the player what was spent.
#include "Games/Components/SettleScenario/Component.h"

#include "Games/Components/GameUI/Component.h"
#include "Games/Components/SettleScenario/WorldEditCost.h"
#include "Graphics/Window.h"

#include <cmath>
#include <fmt/format.h>

namespace Games::Components::SettleScenario {

namespace {

// Raising the temperature a degree costs five times what lowering it does.
constexpr double warmingPerDegree = 500.0, coolingPerDegree = 100.0;

} // namespace

bool Component::allowEdit(const Simulation::Worlds::WorldEdit& edit, glm::ivec2 pixel) {
    if (!running || !chargeWorldEdits)
        return true;
    const double price = worldEditCost(terrain, edit);
    return charge(price, pixel);
}

bool Component::chargeTemperatureChange(double change) {
    if (!running || !chargeWorldEdits)
        return true;
    const double price = std::fabs(change) * (change >= 0.0 ? warmingPerDegree : coolingPerDegree);
    return charge(price, window.getAppWindow()->getSize() / 2);
}

// The store as last seen must hold more than the price: the object service
// clamps at 0, so this keeps a charge from exceeding what the player has.
bool Component::charge(double price, glm::ivec2 textPosition) {
    if (!(currency.store[CurrencyType::MANA] > price))
        return false;
    if (accumulatedCost == 0.0)
        costTextTimer.milliseconds = 0.0;
    accumulatedCost += price;
    costTextPosition = textPosition;
    requestModifyCurrency(CurrencyType::MANA, price);
    return true;
}

void Component::updateCostText(const Util::Time& frameTime) {
    costTextTimer += frameTime;
    if (!(costTextTimer > costTextInterval))
        return;
    costTextTimer.milliseconds = 0.0;
    if (accumulatedCost <= 0.0)
        return;
    if (GameUI::GameGUIView* view = hud.getView())
        view->addOverlayText(fmt::format("-{:.0f}", accumulatedCost), costTextPosition, {1.0f, 0.0f, 0.0f, 1.0f});
    accumulatedCost = 0.0;
}

} // namespace Games::Components::SettleScenario
