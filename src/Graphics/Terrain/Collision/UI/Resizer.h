#pragma once

#include "Graphics/Terrain/Collision/UI/Element.h"

namespace Graphics::Terrain::Collision::UI {

// A body's width (horizontal) or depth (vertical) in whole cells, drawn at
// the middle of the body's far side.
class Resizer : public Element {
public:
    explicit Resizer(bool vertical);

    void draw(bool picking) override;
    glm::vec3 anchor() const override;

    bool vertical;
};

} // namespace Graphics::Terrain::Collision::UI
