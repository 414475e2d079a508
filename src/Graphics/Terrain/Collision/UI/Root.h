#pragma once

#include "Graphics/Terrain/Collision/UI/Element.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Graphics::Terrain::Collision::UI {

// The collision sandbox's ten handles: per body (0 and 1) a velocity arrow,
// a horizontal and a vertical resizer and a positioner, then the selection
// area and its corner resizer. Identifiers rise in that order.
class Root {
public:
    Root();
    virtual ~Root() = default;
    Root(const Root&) = delete;
    Root& operator=(const Root&) = delete;

    // Every element in ascending identifier order.
    void drawElements(bool picking);
    void setElementsState(bool visible);
    // Null for an identifier no element has (0 among them).
    std::shared_ptr<Element> findElement(int32_t identifier) const;

    std::vector<std::shared_ptr<Element>> arrows;
    std::vector<std::shared_ptr<Element>> horizontalResizers;
    std::vector<std::shared_ptr<Element>> verticalResizers;
    std::vector<std::shared_ptr<Element>> positioners;
    std::shared_ptr<Element> selectionArea;
    std::shared_ptr<Element> selectionResize;
    std::map<int32_t, std::shared_ptr<Element>> elements;

private:
    void enter(const std::shared_ptr<Element>& element);
};

} // namespace Graphics::Terrain::Collision::UI
