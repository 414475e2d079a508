/*
 * Ties a pair of neighbouring lesson steps to the settlement's signals: the start of placing a
 * building ends the first, and its confirmed placing ends the second.
 */
#include "Games/Components/Tutorials/BuildingLesson.h"

namespace Games::Components::Tutorials {

void BuildingLesson::watchPlacing(const SettlementEvents& settlement, BuildingType type, std::int32_t choosingStep) {
    settlement.placingStarted.connect(*this, [this, type, choosingStep](const BuildingType& started) {
        if (started == type)
            advanceAt(choosingStep);
    });
    settlement.buildingPlaced.connect(*this, [this, type, choosingStep](const BuildingType& placed) {
        if (placed == type)
            advanceAt(choosingStep + 1);
    });
}

} // namespace Games::Components::Tutorials
