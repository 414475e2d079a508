#pragma once

#include "Games/DebugPages/SubInterface.h"

#include <string>

namespace Util {
class ObjectRegistry;
}

namespace Graphics::GUI::Interfaces::Debug {

// The "misc" page: the quick-start switch, saving the key bindings, the
// buttons that try the soft-check, fatal and crash paths, and the scale of
// the XAML screens.
class Misc : public SubInterface {
public:
    Misc(Debug::Interface& debugInterface, Util::ObjectRegistry& registry);

    void draw(const glm::ivec2& windowSize, const Simulation::Data::TimeElapsed& time) override;

private:
    void drawSaveMappings();
    void drawUiScale();

    Util::ObjectRegistry& registry;
};

} // namespace Graphics::GUI::Interfaces::Debug
