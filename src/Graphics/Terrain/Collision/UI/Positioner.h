#pragma once

#include "Graphics/Terrain/Collision/UI/Element.h"

namespace Graphics::Terrain::Collision::UI {

// Moves a body: the position is the body's offset.
class Positioner : public Element {
public:
    Positioner();

    void draw(bool picking) override;
    glm::vec3 anchor() const override;
};

} // namespace Graphics::Terrain::Collision::UI
