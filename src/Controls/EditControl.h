#pragma once

#include <glm/vec2.hpp>

namespace Simulation::Worlds {
struct WorldEdit;
}

namespace Controls {

// Rules on each brush edit before it reaches the world: a running
// settlement scenario charges for edits and refuses those it cannot pay for.
class EditControl {
public:
    virtual ~EditControl() = default;
    // The cursor's window pixel places whatever the ruling shows beside it.
    virtual bool allowEdit(const Simulation::Worlds::WorldEdit& edit, glm::ivec2 pixel) = 0;
};

} // namespace Controls
