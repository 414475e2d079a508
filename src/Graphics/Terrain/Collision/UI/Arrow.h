#pragma once

#include "Graphics/Terrain/Collision/UI/Element.h"

namespace Graphics::Terrain::Collision::UI {

// A body's velocity: a line from the body's centre to the tip at
// base + position, with a head pointing along it.
class Arrow : public Element {
public:
    Arrow();

    void draw(bool picking) override;
    glm::vec3 anchor() const override;
};

} // namespace Graphics::Terrain::Collision::UI
