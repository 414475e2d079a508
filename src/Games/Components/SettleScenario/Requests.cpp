// What the scenario asks of the object service: every request is one
// fire-and-forget message to the service's id; the outcome comes back later
// as messages of its own.
#include "Games/Components/SettleScenario/Component.h"

#include "Simulation/Objects/ChunkSubscribe.h"
#include "Simulation/Objects/Messages.h"
#include "Util/Services/Manager.h"

namespace Games::Components::SettleScenario {

namespace {

namespace Objects = Simulation::Objects;

// How high a set-down building starts above its place, and how fast it falls.
constexpr float settleRise = 400.0f, settleGravity = 6.0f;

void deliver(std::unique_ptr<Util::Services::MessageWrapper> message) {
    Util::Services::Manager::instance().send(std::move(message));
}

} // namespace

// Every building, road and the treasury, on the whole map.
void Component::requestSubscription() {
    deliver(Objects::ChunkSubscribe::create(*this, objectServiceId, {},
                                         {Objects::Type::BUILDING, Objects::Type::ROAD, Objects::Type::CURRENCY_ROOT},
                                         {0, 0}, true));
}

void Component::requestAddBuilding(const Building& b, bool preview) {
    deliver(Objects::AddBuildingObjectRequest::create(*this, objectServiceId, b.position, std::uint64_t(b.getId()),
                                                   b.type, preview));
}

void Component::requestAddObject(Objects::Type type, glm::vec3 position, std::int64_t id) {
    deliver(Objects::AddObjectRequest::create(*this, objectServiceId, type, position, std::uint64_t(id)));
}

void Component::requestUpdate(std::uint64_t entity, glm::vec3 position, bool preview) {
    deliver(Objects::UpdateBuildingRequest::create(*this, objectServiceId, entity, position, preview));
}

void Component::requestHeightAnimation(std::uint64_t entity) {
    deliver(Objects::AddHeightAnimationRequest::create(*this, objectServiceId, entity, settleRise, settleGravity));
}

void Component::requestDeductCosts(std::uint64_t entity, bool placedBefore) {
    deliver(Objects::DeductBuildingCostsRequest::create(*this, objectServiceId, entity, placedBefore));
}

void Component::requestUpgrade(std::uint64_t entity) {
    deliver(Objects::UpgradeBuildingRequest::create(*this, objectServiceId, entity));
}

void Component::requestRemove(std::uint64_t entity) {
    deliver(Objects::RemoveBuildingRequest::create(*this, objectServiceId, entity));
}

void Component::requestEnabled(std::uint64_t entity, bool enabled) {
    deliver(Objects::ChangeBuildingEnabledRequest::create(*this, objectServiceId, entity, enabled));
}

void Component::requestCurrency(std::uint64_t entity, CurrencyType currency) {
    deliver(Objects::ChangeBuildingCurrencyRequest::create(*this, objectServiceId, entity, currency));
}

void Component::requestModifyCurrency(CurrencyType currency, double amount) {
    deliver(Objects::ModifyCurrencyRequest::create(*this, objectServiceId, {{amount, currency}}));
}

} // namespace Games::Components::SettleScenario
