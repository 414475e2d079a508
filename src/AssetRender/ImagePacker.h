#pragma once

#include "AssetRender/Image.h"
#include "Platform/Kit/gl/GlslProg.h"

namespace AssetRender {

// Combines its children's whole pictures pixel by pixel with its program:
// child k is bound to texture unit k + 1 and named "input{k + 1}".
class ImagePacker : public Image {
public:
    ImagePacker(glm::ivec2 size, Kit::gl::GlslProgRef program)
        : Image("Image Packer", size), program(std::move(program)) {}

    Kit::gl::FboRef render() override;

    Kit::gl::GlslProgRef program;
};

} // namespace AssetRender
