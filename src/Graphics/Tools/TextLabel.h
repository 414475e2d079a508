#pragma once

#include "Platform/Kit/gl/Texture2d.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <string>

namespace Graphics::Tools {

// A text lying on the ground plane, 15 units high, its width following the
// zoom. Labels with the same text share one texture for the process's life.
class TextLabel {
public:
    // position is (x, row) on the ground plane; an uncentred label starts at x.
    TextLabel(std::string text, glm::vec2 position, int centred);

    void draw(float scale) const;

    // The texture of a text, rendered the first time the text is asked for.
    static Kit::gl::Texture2dRef textureFor(const std::string& text);
    // How many distinct texts have been rendered so far.
    static size_t renderedTextCount();

    std::string text;
    glm::vec3 position;
    Kit::gl::Texture2dRef texture;
    int centred;
};

} // namespace Graphics::Tools
