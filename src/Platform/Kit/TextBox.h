#pragma once

#include "Platform/Kit/Font.h"
#include "Platform/Kit/Surface.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <optional>
#include <string>

namespace Kit {

// Lays out a UTF-8 text in a font inside a box, wrapping at spaces to the
// box's width and breaking at line feeds, and renders it into a surface.
// A box side of 0 grows to fit the text.
class TextBox {
public:
    enum class Alignment { LEFT, CENTER, RIGHT };

    TextBox& text(const std::string& value) { content = value; return *this; }
    TextBox& font(const Font& value) { typeface = value; return *this; }
    TextBox& size(const glm::ivec2& value) { boxSize = value; return *this; }
    TextBox& size(int width, int height) { return size(glm::ivec2(width, height)); }
    TextBox& alignment(Alignment value) { align = value; return *this; }
    TextBox& color(const glm::vec4& value) { textColor = value; return *this; }
    TextBox& backgroundColor(const glm::vec4& value) { background = value; return *this; }

    void setSize(const glm::ivec2& value) { boxSize = value; }
    const glm::ivec2& getSize() const { return boxSize; }
    const std::string& getText() const { return content; }

    // The width of the widest laid-out line and the height of all lines.
    glm::vec2 measure() const;
    // RGBA, 8 bits a channel, the box's size (a side of 0 takes the measured size, rounded up).
    Surface8u render() const;

private:
    struct Line {
        std::u32string text;
        float width;
    };
    std::vector<Line> layout() const;
    const Font& getFont() const;

    std::string content;
    std::optional<Font> typeface;
    glm::ivec2 boxSize{0, 0};
    Alignment align = Alignment::LEFT;
    glm::vec4 textColor{1.0f};
    glm::vec4 background{0.0f};
};

} // namespace Kit
