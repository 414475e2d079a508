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
// One stroke of the brush spends at most this share of the mana it found:
// a long hold must not empty the treasury unnoticed. The player lets go and
// presses again to spend more.
constexpr double strokeShare = 0.25;

} // namespace

bool Component::allowEdit(const Simulation::Worlds::WorldEdit& edit, glm::ivec2 pixel) {
    if (!running || !chargeWorldEdits)
        return true;
    const double price = worldEditCost(terrain, edit);
    if (!strokeBudget)
        strokeBudget = strokeShare * currency.store[CurrencyType::MANA];
    if (strokeSpent + price > *strokeBudget) {
        stopStroke("settle_stroke_limit");
        return false;
    }
    if (!charge(price, pixel)) {
        stopStroke("insufficient_MANA");
        return false;
    }
    strokeSpent += price;
    // The mana came back (a temple's share) while the button stayed down.
    clearStrokeStop();
    return true;
}

// The brush stopped under the player's hand: why is said by the pointer, in
// the box a greyed tool explains itself in, for as long as the button stays
// down. A text that fades within a second is missed with the eyes on the land.
void Component::stopStroke(const std::string& reasonKey) {
    if (strokeStopped)
        return;
    strokeStopped = true;
    if (GameUI::GameGUIView* view = hud.getView()) {
        GameUI::GameGUIView::HoverRequest note;
        note.text = reasonKey;
        note.showDelay = Util::Time::fromMilliseconds(0.001);
        note.hideDelay = Util::Time::fromMilliseconds(0.0);
        view->setHover(note);
    }
}

void Component::clearStrokeStop() {
    if (!strokeStopped)
        return;
    strokeStopped = false;
    if (GameUI::GameGUIView* view = hud.getView())
        view->requestHoverHide();
}

void Component::endStroke() {
    clearStrokeStop();
    strokeBudget.reset();
    strokeSpent = 0.0;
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
