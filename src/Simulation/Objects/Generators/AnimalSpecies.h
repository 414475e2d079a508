#pragma once

#include "Simulation/Data/Layers/Layout.h"
#include "Simulation/Objects/BehaviourState.h"
#include "Simulation/Objects/Systems/StateMachine.h"
#include "Simulation/Objects/Type.h"

#include <glm/vec2.hpp>

#include <map>
#include <vector>

namespace Simulation::Objects::Generators {

// How one animal species is spawned and what it starts with.
struct AnimalSpecies {
    Type type;
    // Its count in the "biodiversity" layer's cells; none for deer, which
    // the groups do not place.
    const Data::Layers::Layout::Channel* count;
    // Bases of the Halton points that scatter the candidates over a group.
    glm::ivec2 haltonBases;
    // Candidates in water or low by the shore are dropped.
    bool dryLandOnly;
    BehaviourState initialState;
    float maxRadiansRotatePerSecond;
    float playbackSpeed;
    // How hard and from how far inside the group's box it is steered back.
    float areaWeight;
    float areaMargin;
    bool avoidsWater;
    // Crabs keep apart from each other and scatter when something runs by.
    bool keepsApart;
    std::vector<Systems::StateMachine::StateEntry> states;
    std::map<BehaviourState, float> speeds;

    // The species of an animal type; built on first use.
    static const AnimalSpecies& of(Type type);
};

} // namespace Simulation::Objects::Generators
