#pragma once

#include "Platform/Kit/gl/TextureBase.h"

#include <glm/vec3.hpp>

#include <memory>

namespace Kit::gl {

class Texture3d;
using Texture3dRef = std::shared_ptr<Texture3d>;

// A 3-D texture (GL_TEXTURE_3D) or a 2-D texture array (GL_TEXTURE_2D_ARRAY,
// one layer per depth slice), after the format's target; a format left at
// GL_TEXTURE_2D makes a 3-D texture.
class Texture3d : public TextureBase {
public:
    static Texture3dRef create(int width, int height, int depth, const Format& format = Format());
    // From raw pixels, slice after slice, each slice's rows packed from row 0 (t = 0).
    static Texture3dRef create(const void* data, GLenum dataFormat, int width, int height, int depth,
                               const Format& format = Format());

    Texture3d(GLenum target, int width, int height, int depth, const Format& format, GLint internalFormat);

    int getWidth() const { return width; }
    int getHeight() const { return height; }
    int getDepth() const { return depth; }

    void update(const void* data, GLenum dataFormat, GLenum dataType, int level, int width, int height, int depth,
                int x = 0, int y = 0, int z = 0);

private:
    int width, height, depth;
};

} // namespace Kit::gl
