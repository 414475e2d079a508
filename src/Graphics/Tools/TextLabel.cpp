/*
 * Renders texts to textures and draws them flat on the ground. A label asks for its texture when
 * constructed, and the shared cache renders a text only if it has not met it before; drawing then
 * just scales the stored texture.
 */
#include "Graphics/Tools/TextLabel.h"

#include "Platform/Kit/TextBox.h"
#include "Platform/Kit/gl/Draw.h"
#include "Platform/Kit/gl/Scoped.h"
#include "Platform/Kit/gl/Stock.h"

#include <map>

namespace Graphics::Tools {

namespace {

std::map<std::string, Kit::gl::Texture2dRef>& cache() {
    static std::map<std::string, Kit::gl::Texture2dRef> textures;
    return textures;
}

// A line of the 32-pixel font measures a little over 32 here, so the box stops
// widening once the text stands on one line, or after this many tries.
constexpr int maxWidenings = 64;

} // namespace

// text is declared before texture, so the member is already filled when textureFor reads it.
TextLabel::TextLabel(std::string value, glm::vec2 at, int centredFlag)
    : text(std::move(value)), position(at.x, 0.0f, at.y), texture(textureFor(text)), centred(centredFlag) {}

size_t TextLabel::renderedTextCount() { return cache().size(); }

Kit::gl::Texture2dRef TextLabel::textureFor(const std::string& text) {
    auto& textures = cache();
    if (auto found = textures.find(text); found != textures.end())
        return found->second;
    const Kit::Font font("Times New Roman", 32);
    Kit::TextBox box;
    box.alignment(Kit::TextBox::Alignment::CENTER)
        .font(font)
        .color(glm::vec4(1, 1, 1, 1))
        .backgroundColor(glm::vec4(0.3f, 0.3f, 0.3f, 1))
        .size(int(11 * text.size() + 20), 500);
    glm::vec2 measured = box.measure();
    const float oneLine = font.getLineHeight() * 1.5f;
    // Each try adds 25 pixels of width, so the box grows by at most 1600. Text measuring no more
    // than 32 pixels or one and a half line heights counts as one line.
    for (int tries = 0; measured.y > 32 && measured.y > oneLine && tries < maxWidenings; ++tries) {
        box.setSize(box.getSize() + glm::ivec2(25, 0));
        measured = box.measure();
    }
    box.setSize(glm::ivec2(int(measured.x + 5), 25));
    auto texture = Kit::gl::Texture2d::create(box.render());
    textures.emplace(text, texture);
    return texture;
}

void TextLabel::draw(float scale) const {
    // Twenty texture pixels make one unit at scale 1: a 200-pixel texture is 10 wide, and an
    // uncentred label shifts by 5 to start at its position.
    const float w = float(texture->getWidth()) / 20.0f * scale;
    const float offset = centred ? 0.0f : w / 2.0f;
    Kit::gl::ScopedGlslProg program(Kit::gl::getStockTextureShader());
    Kit::gl::ScopedTextureBind bind(*texture);
    Kit::gl::drawBillboard(position + glm::vec3(offset, 0.0f, 7.5f), glm::vec2(w, 15.0f), 0.0f, glm::vec3(1, 0, 0),
                           glm::vec3(0, 0, 1));
}

} // namespace Graphics::Tools
