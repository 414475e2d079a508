/*
 * Holds the fixed table of animal species and looks rows up by type. A caller gets a reference
 * into the table, so the row can be kept for as long as the program runs, as AnimalGenerateJob
 * does with its species member. The table is built on the first lookup and is read-only from then
 * on. A type without a row ends in an exception rather than a default species.
 */
#include "Simulation/Objects/Generators/AnimalSpecies.h"

#include "Util/Exception.h"

#include <array>
#include <string>

namespace Simulation::Objects::Generators {

namespace {

using State = BehaviourState;
namespace Counts = Data::Layers::Layout::Biodiversity;
using Entry = Systems::StateMachine::StateEntry;
// In radians: pi / 3, or 60 degrees a second. Crabs don't use it; their 9.424778 is 3 pi, one and
// a half full turns a second.
constexpr float turn = 1.0471976f; // a sixth of a turn a second

// type, count in the biodiversity layer, Halton bases, dry land only, initial state, turning,
// playback speed, area weight, area margin, avoids water, keeps apart,
// state table (state: duration; transitions), speed per state.
const std::array<AnimalSpecies, 6>& species() {
    // Rows are filled by position, so their values must follow the member order of AnimalSpecies;
    // a field added or moved there has to be added or moved in each row. Being a local static, the
    // table is initialised once even if several threads ask first at the same time.
    static const std::array<AnimalSpecies, 6> table{{
        {DEER, nullptr, {0, 0}, false, State::WALKING, turn, 1.0f, 1000.0f, 0.0f, true, false,
         {Entry{State::WALKING, 1.2f, {{State::IDLING, 0.04f}}},
          Entry{State::IDLING, 6.4f, {{State::WALKING, 0.5f}, {State::EATING, 0.5f}}},
          Entry{State::EATING, 4.7f, {{State::IDLING, 0.85f}}}},
         {{State::WALKING, 0.18f}, {State::IDLING, 0.0f}, {State::EATING, 0.0f}}},
        {CRAB, &Counts::crabCount, {3, 13}, false, State::IDLING, 9.424778f, 3.0f, 0.01f, 2.0f, false, true,
         {Entry{State::IDLING, 1.0f, {{State::RUNNING, 0.01f}}},
          Entry{State::RUNNING, 1.0f, {{State::IDLING, 0.3f}}}},
         {{State::NOTHING, 0.0f}, {State::IDLING, 0.0f}, {State::RUNNING, 1.5f}}},
        {IBEX, &Counts::ibexCount, {2, 7}, true, State::WALKING, turn, 1.0f, 1000.0f, 2.0f, true, false,
         {Entry{State::WALKING, 1.2f, {{State::IDLING, 0.04f}}},
          Entry{State::IDLING, 6.0f, {{State::WALKING, 0.5f}, {State::EATING, 0.5f}}},
          Entry{State::EATING, 4.0f, {{State::IDLING, 0.85f}}}},
         {{State::WALKING, 0.19f}, {State::IDLING, 0.0f}, {State::EATING, 0.0f}}},
        {CROCODILE, &Counts::crocCount, {3, 7}, false, State::WALKING, turn, 1.0f, 1000.0f, 2.0f, false, false,
         {Entry{State::WALKING, 1.75f, {{State::IDLING, 0.3f}}},
          Entry{State::IDLING, 9.6f, {{State::WALKING, 0.5f}}}},
         {{State::WALKING, 0.13f}, {State::IDLING, 0.0f}}},
        {RABBIT, &Counts::rabbitCount, {2, 5}, true, State::RUNNING, turn, 1.0f, 1000.0f, 2.0f, true, false,
         {Entry{State::RUNNING, 0.56f, {{State::IDLING, 0.1f}}},
          Entry{State::IDLING, 9.6f, {{State::EATING, 1.0f}}},
          Entry{State::EATING, 2.44f, {{State::IDLING, 0.3f}, {State::RUNNING, 0.8f}}}},
         {{State::RUNNING, 0.38f}, {State::IDLING, 0.0f}, {State::EATING, 0.0f}}},
        {BEAR, &Counts::bearCount, {3, 5}, true, State::WALKING, turn, 1.0f, 1000.0f, 2.0f, true, false,
         {Entry{State::WALKING, 1.36f, {{State::IDLING, 0.04f}}},
          Entry{State::IDLING, 7.2f, {{State::WALKING, 0.8f}}}},
         {{State::WALKING, 0.38f}, {State::IDLING, 0.0f}, {State::EATING, 0.0f}}},
    }};
    return table;
}

} // namespace

const AnimalSpecies& AnimalSpecies::of(Type type) {
    // A linear search is enough for six rows, and the first match wins, so a second row for the
    // same type would never be reached.
    for (const AnimalSpecies& entry : species())
        if (entry.type == type)
            return entry;
    // The type is printed as its number, to be looked up in the Type enum.
    throw Exception("No animal species for type " + std::to_string(int(type)));
}

} // namespace Simulation::Objects::Generators
