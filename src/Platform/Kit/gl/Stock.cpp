/*
 * Holds the GLSL sources of the kit's simple programs and builds each program when its getter is
 * first called on a thread. Later calls on that thread return the same object, so uniform values
 * set on it persist between users.
 */
#include "Platform/Kit/gl/Stock.h"

namespace Kit::gl {

namespace {

const char* colorVertex = R"(#version 450
uniform mat4 kitModelViewProjection;
in vec4 kitPosition;
void main() { gl_Position = kitModelViewProjection * kitPosition; })";

const char* colorFragment = R"(#version 450
uniform vec4 kitColor;
out vec4 fragColour;
void main() { fragColour = kitColor; })";

const char* textureVertex = R"(#version 450
uniform mat4 kitModelViewProjection;
in vec4 kitPosition;
in vec2 kitTexCoord0;
out vec2 texCoord;
void main() {
    texCoord = kitTexCoord0;
    gl_Position = kitModelViewProjection * kitPosition;
})";

const char* textureFragment = R"(#version 450
uniform vec4 kitColor;
uniform sampler2D kitTexture0;
in vec2 texCoord;
out vec4 fragColour;
void main() { fragColour = texture(kitTexture0, texCoord) * kitColor; })";

// Differs from the 2-D version only in its sampler type, which takes unnormalised coordinates: the
// middle of a 640 x 480 texture is (320, 240), not (0.5, 0.5).
const char* textureRectFragment = R"(#version 450
uniform vec4 kitColor;
uniform sampler2DRect kitTexture0;
in vec2 texCoord;
out vec4 fragColour;
void main() { fragColour = texture(kitTexture0, texCoord) * kitColor; })";

GlslProgRef build(const char* vertex, const char* fragment, const char* label) {
    auto program = GlslProg::create(GlslProg::Format().vertex(vertex).fragment(fragment).label(label));
    // Points the sampler at unit 0. The colour program also passes through here, though its
    // sources declare no kitTexture0.
    program->uniform("kitTexture0", 0);
    return program;
}

} // namespace

const char* stockPositionVertex() { return colorVertex; }

const GlslProgRef& getStockColorShader() {
    // The first call on a thread compiles the program, so it needs a current GL context.
    thread_local GlslProgRef program = build(colorVertex, colorFragment, "stock colour");
    return program;
}

const GlslProgRef& getStockTextureShader() {
    thread_local GlslProgRef program = build(textureVertex, textureFragment, "stock texture");
    return program;
}

const GlslProgRef& getStockTextureRectShader() {
    thread_local GlslProgRef program = build(textureVertex, textureRectFragment, "stock rectangle texture");
    return program;
}

} // namespace Kit::gl
