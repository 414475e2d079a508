#pragma once

#include "Games/Components/Tutorials/Events.h"
#include "Games/Components/Tutorials/Tutorial.h"

#include <memory>
#include <string>

namespace Games::Components::Tutorials {

// What the scripts are made with: the play mode's registry, and the camera
// and world edit controls the manager was given (either may be missing; the
// scripts that watch it then fail with ObjectNotFound).
struct ScriptContext {
    Util::ObjectRegistry& registry;
    Camera::Component* camera = nullptr;
    Controls::World* worldControls = nullptr;
};

// The script of a tutorial name ("introduction", "scenario_first",
// "settlements", …, matched whole and case-sensitively), or null for a name
// that is none of them.
std::unique_ptr<Tutorial> makeTutorial(const std::string& name, const ScriptContext& context);

} // namespace Games::Components::Tutorials
