#pragma once

#include "Simulation/Worlds/Serialisation/Thumbnail.h"
#include "Util/ObjectRegistry.h"

namespace Games::Components::Serialisation {

// The scene as saves take their thumbnail from it. A play mode that draws a
// scene registers one; without it saves have no thumbnail.
class SceneSource : public Simulation::Worlds::Serialisation::SceneImageSource, public virtual Util::Object {};

} // namespace Games::Components::Serialisation
