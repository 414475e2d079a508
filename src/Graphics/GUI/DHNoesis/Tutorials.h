#pragma once

#include "Graphics/GUI/DHNoesis/Elements/TutorialRegister.h"
#include "Util/ObjectRegistry.h"

#include <map>
#include <string>
#include <vector>

namespace Graphics::GUI::DHNoesis {

// The tutorial anchors on screen by name; the first anchor of a name keeps it
// until it leaves the screen. The elements belong to their pages.
class Tutorials : public Util::Object, public Elements::TutorialRegister {
public:
    void registerAnchor(const std::string& name, Xaml::FrameworkElement* element) override;
    void unregisterAnchor(const std::string& name, Xaml::FrameworkElement* element) override;

    Xaml::FrameworkElement* findAnchor(const std::string& name) const;
    void showAllAnchors();
    void hideAllAnchors();
    // Where the arrows shown now stand on the window.
    std::vector<Xaml::Rect> shownAnchorBounds() const;

private:
    std::map<std::string, Xaml::FrameworkElement*> anchors;
};

// The register of the UI manager made last; anchors made while there is none
// cannot exist.
extern Elements::TutorialRegister* currentTutorialRegister;

} // namespace Graphics::GUI::DHNoesis
