/*
 * Loads the logo texture with linear filtering and draws it each frame over a cleared grey
 * background, or leaves just the background when there is no texture.
 */
#include "Games/Logo.h"

#include "Graphics/Textures/Manager.h"
#include "Platform/Kit/Rect.h"
#include "Platform/Kit/gl/Context.h"
#include "Platform/Kit/gl/Draw.h"
#include "Platform/Kit/gl/Scoped.h"

#include <epoxy/gl.h>

namespace Games {

void Logo::setup(Kit::WindowRef appWindow, std::shared_ptr<SharedData>) {
    // Only the first setup keeps the base's window. A repeated one would otherwise replace it with
    // the window of the setup before, and the registry's pointer would dangle.
    if (!constructedWindow)
        constructedWindow = window;
    window = std::make_shared<Graphics::Window>(appWindow);
    const auto format = Graphics::Textures::Manager::Format().minFilter(GL_LINEAR).magFilter(GL_LINEAR);
    logoTexture = Graphics::Textures::Manager::instance().loadTexture("gui/logo.png", format, true);
}

void Logo::draw() {
    glClearColor(0.15f, 0.15f, 0.15f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!logoTexture)
        return;
    const glm::ivec2 size = window->getAppWindow()->getSize();
    Kit::gl::ScopedMatrices matrices;
    Kit::gl::setMatricesWindow(size.x, size.y);
    Kit::gl::ScopedBlendAlpha blend;
    Kit::gl::ScopedColor colour(1, 1, 1, 1);
    Kit::gl::draw(logoTexture, Kit::Rectf(left, top, right, bottom));
}

} // namespace Games
