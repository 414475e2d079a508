#include "AssetRender/Image.h"

#include "Platform/Kit/gl/Scoped.h"

#include <epoxy/gl.h>

namespace AssetRender {

Kit::gl::FboRef Image::createFramebuffer() const {
    Kit::gl::Texture2d::Format colour;
    colour.internalFormat(GL_RGBA8).minFilter(GL_NEAREST).magFilter(GL_NEAREST);
    auto framebuffer = Kit::gl::Fbo::create(size.x, size.y, Kit::gl::Fbo::Format().colorTexture(colour).depthBuffer());
    // Parts of an atlas that no view covers stay transparent rather than
    // holding whatever the new texture happened to hold.
    Kit::gl::ScopedFramebuffer bound(framebuffer);
    Kit::gl::ScopedViewport viewport(size.x, size.y);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return framebuffer;
}

Kit::gl::FboRef Image::render() {
    auto framebuffer = createFramebuffer();
    if (view) {
        Kit::gl::ScopedFramebuffer bound(framebuffer);
        Kit::gl::ScopedViewport viewport(size.x, size.y);
        view->draw();
        return framebuffer;
    }
    for (const auto& child : children) {
        auto picture = child->render();
        // The framebuffer counts rows upwards, the layout downwards.
        const int bottom = size.y - child->position.y - child->size.y;
        picture->blitTo(framebuffer, Kit::Area(0, 0, child->size.x, child->size.y),
                        Kit::Area(child->position.x, bottom, child->position.x + child->size.x, bottom + child->size.y),
                        GL_NEAREST, GL_COLOR_BUFFER_BIT);
    }
    return framebuffer;
}

} // namespace AssetRender
