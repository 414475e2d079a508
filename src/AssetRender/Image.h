#pragma once

#include "AssetRender/Render.h"
#include "Platform/Kit/gl/Fbo.h"

#include <glm/vec2.hpp>

#include <memory>
#include <string_view>
#include <vector>

namespace AssetRender {

// One node of an atlas: a leaf draws its view, any other node copies its
// children's pictures into place. Positions count down from the parent's top.
class Image {
public:
    Image(std::string_view name, glm::ivec2 size) : size(size), name(name) {}
    virtual ~Image() = default;

    // A fresh framebuffer every call: nothing is cached between renders.
    virtual Kit::gl::FboRef render();

    glm::ivec2 position{0};
    glm::ivec2 size{0};
    std::unique_ptr<Render> view;
    std::vector<std::unique_ptr<Image>> children;
    std::string_view name;

protected:
    Kit::gl::FboRef createFramebuffer() const;
};

} // namespace AssetRender
