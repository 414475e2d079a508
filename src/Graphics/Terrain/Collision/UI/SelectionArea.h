#pragma once

#include "Graphics/Terrain/Collision/UI/Element.h"

namespace Graphics::Terrain::Collision::UI {

// The square the world will be made from: a translucent fill with a border
// and a move icon. Only the icon can be picked, so clicks inside the area
// still reach the handles under it.
class SelectionArea : public Element {
public:
    SelectionArea();

    void draw(bool picking) override;
    glm::vec3 anchor() const override;

    glm::vec2 areaSize{10.0f, 10.0f};
};

} // namespace Graphics::Terrain::Collision::UI
