/*
 * Maps anchor names to page elements and answers lookups, visibility switches and bounds queries
 * from that map. The pointers are not owned, so an element must be unregistered before it is
 * destroyed.
 */
#include "Graphics/GUI/DHNoesis/Tutorials.h"

namespace Graphics::GUI::DHNoesis {

Elements::TutorialRegister* currentTutorialRegister = nullptr;

void Tutorials::registerAnchor(const std::string& name, Xaml::FrameworkElement* element) {
    // emplace leaves a taken name alone; the later element is dropped, not queued for when the
    // name comes free.
    anchors.emplace(name, element);
}

// The element is compared too, so a duplicate that never got the name cannot remove its holder.
void Tutorials::unregisterAnchor(const std::string& name, Xaml::FrameworkElement* element) {
    if (auto found = anchors.find(name); found != anchors.end() && found->second == element)
        anchors.erase(found);
}

Xaml::FrameworkElement* Tutorials::findAnchor(const std::string& name) const {
    const auto found = anchors.find(name);
    return found == anchors.end() ? nullptr : found->second;
}

void Tutorials::showAllAnchors() {
    for (auto& [name, element] : anchors)
        element->SetVisibility(Xaml::Visibility::Visible);
}

void Tutorials::hideAllAnchors() {
    for (auto& [name, element] : anchors)
        element->SetVisibility(Xaml::Visibility::Collapsed);
}

std::vector<Xaml::Rect> Tutorials::shownAnchorBounds() const {
    std::vector<Xaml::Rect> bounds;
    for (const auto& [name, element] : anchors)
        if (element->GetIsVisible())
            bounds.push_back(element->GetViewBounds());
    return bounds;
}

} // namespace Graphics::GUI::DHNoesis
