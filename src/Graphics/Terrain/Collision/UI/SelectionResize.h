#pragma once

#include "Graphics/Terrain/Collision/UI/Element.h"

namespace Graphics::Terrain::Collision::UI {

// The selection's corner: dragging grows both sides alike, so the selection
// stays square.
class SelectionResize : public Element {
public:
    SelectionResize();

    void draw(bool picking) override;
    glm::vec3 anchor() const override;
};

} // namespace Graphics::Terrain::Collision::UI
