/*
 * Turns building and currency types, efficiencies, distance factors and path steps into the names,
 * colour classes and sentences the panels show. Nothing is stored between calls; only the
 * explanations need the localisation, through withCounts.
 */
#include "Games/Components/SettleScenario/Names.h"

#include "Graphics/GUI/DHNoesis/Localisation.h"

#include <initializer_list>

namespace Games::Components::SettleScenario {

namespace {

// The localised text with each "{}" taken by the next number in turn, put in
// by hand: a dictionary's stray brace must not fail a frame.
std::string withCounts(const std::string& key, std::initializer_list<int> counts) {
    std::string text = Graphics::GUI::DHNoesis::Localisation::instance().translate(key);
    size_t from = 0;
    for (int count : counts) {
        // A text with fewer slots than counts drops the numbers left over; one with more keeps its
        // last "{}" as written.
        const size_t slot = text.find("{}", from);
        if (slot == std::string::npos)
            break;
        const std::string number = std::to_string(count);
        text.replace(slot, 2, number);
        // The search goes on behind the inserted number, so with counts 3 and 2 "{} water, {}
        // steep" becomes "3 water, 2 steep".
        from = slot + number.size();
    }
    return text;
}

} // namespace

std::string currencyName(std::int32_t type) {
    return std::string(Simulation::Objects::Components::Currency::typeName(type));
}

std::string buildingName(std::int32_t type) {
    return std::string(Simulation::Objects::Components::Building::typeName(type));
}

int multiplierColour(double multiplier) {
    if (multiplier == 1.0)
        return 0;
    // Lower bounds belong to the milder class: 0.8 gives 2, 0.5 gives 3 and 0.49 gives 4.
    if (multiplier >= 0.8)
        return 2;
    return multiplier >= 0.5 ? 3 : 4;
}

// Upper bounds are exclusive: 1.25 is already 2, 2.0 is 3 and 4.0 is 4.
int distanceColour(double factor) {
    if (factor < 1.25)
        return 1;
    if (factor < 2.0)
        return 2;
    return factor < 4.0 ? 3 : 4;
}

std::string distanceExplanation(int waterSteps, int steepSteps) {
    // The case with both must be tested first, or the water text alone would hide the steep steps.
    // Its counts go in as water, then steep, so a translation has to keep that order.
    if (waterSteps > 0 && steepSteps > 0)
        return withCounts("settle_distance_water_steep", {waterSteps, steepSteps});
    if (waterSteps > 0)
        return withCounts("settle_distance_water", {waterSteps});
    if (steepSteps > 0)
        return withCounts("settle_distance_steep", {steepSteps});
    return "";
}

} // namespace Games::Components::SettleScenario
