/*
 * Creates the sandbox's handles and enters each in a map keyed by its identifier, which shares
 * ownership with the named members. Drawing, visibility and lookup all go through that map, so a
 * handle that is not entered is neither drawn nor found.
 */
#include "Graphics/Terrain/Collision/UI/Root.h"

#include "Graphics/Terrain/Collision/UI/Arrow.h"
#include "Graphics/Terrain/Collision/UI/Positioner.h"
#include "Graphics/Terrain/Collision/UI/Resizer.h"
#include "Graphics/Terrain/Collision/UI/SelectionArea.h"
#include "Graphics/Terrain/Collision/UI/SelectionResize.h"

namespace Graphics::Terrain::Collision::UI {

Root::Root() {
    for (int body = 0; body < 2; ++body) {
        arrows.push_back(std::make_shared<Arrow>());
        enter(arrows.back());
        horizontalResizers.push_back(std::make_shared<Resizer>(false));
        enter(horizontalResizers.back());
        verticalResizers.push_back(std::make_shared<Resizer>(true));
        enter(verticalResizers.back());
        positioners.push_back(std::make_shared<Positioner>());
        enter(positioners.back());
    }
    // Made last, these two get the highest identifiers and are drawn last. The handles switch the
    // depth test off, so later ones cover earlier ones.
    selectionArea = std::make_shared<SelectionArea>();
    enter(selectionArea);
    selectionResize = std::make_shared<SelectionResize>();
    enter(selectionResize);
}

void Root::enter(const std::shared_ptr<Element>& element) { elements[element->identifier] = element; }

void Root::drawElements(bool picking) {
    for (const auto& [identifier, element] : elements)
        element->draw(picking);
}

void Root::setElementsState(bool visible) {
    for (const auto& [identifier, element] : elements)
        element->visible = visible;
}

// A lookup by find leaves the map alone on a miss; indexing would insert a null element that
// drawElements would then dereference.
std::shared_ptr<Element> Root::findElement(int32_t identifier) const {
    const auto found = elements.find(identifier);
    return found == elements.end() ? nullptr : found->second;
}

} // namespace Graphics::Terrain::Collision::UI
