#pragma once

#include "Games/Components/Serialisation/SceneSource.h"

namespace Display {
class Manager;
}

namespace Games::Components::Serialisation {

// Saves take their thumbnail from the play mode's display: the scene drawn
// once more into a framebuffer of the thumbnail's size.
class DisplaySceneSource : public SceneSource {
public:
    explicit DisplaySceneSource(Display::Manager& display) : display(display) {}

    glm::ivec2 viewSize() const override;
    Kit::Surface8u draw(glm::ivec2 size) override;

private:
    Display::Manager& display;
};

} // namespace Games::Components::Serialisation
