#pragma once

#include "Games/Game.h"
#include "Platform/Kit/gl/Texture2d.h"

#include <memory>

namespace Games {

// A developer mode reached only by a quick start: the logo on dark grey and
// nothing else. It never changes and never leaves by itself.
class Logo : public Game {
public:
    // Where the logo goes, in window pixels: centred in a 1920 × 1080 window
    // and nowhere else, as it is meant for recording at that size.
    static constexpr float left = 192, top = 412, right = 1728, bottom = 668;

    explicit Logo(Controller& controller) : Game(controller) {}

    void setup(Kit::WindowRef appWindow, std::shared_ptr<SharedData> sharedData) override;
    void draw() override;

    const Kit::gl::Texture2dRef& getLogoTexture() const { return logoTexture; }

private:
    Kit::gl::Texture2dRef logoTexture;
    // The window the base made is still what the registry names; it is kept
    // alive here so that entry never points at a destroyed window.
    std::shared_ptr<Graphics::Window> constructedWindow;
};

} // namespace Games
