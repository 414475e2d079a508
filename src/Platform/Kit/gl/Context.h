#pragma once

#include <glm/fwd.hpp>

namespace Kit {
class Camera;
}

namespace Kit::gl {

class GlslProg;

// The kit's own GL state of the calling thread: the model, view and
// projection matrix stacks, the draw colour and the program bound through the
// kit. Draw helpers and batches hand these to a program's kit uniforms
// (UniformNames in GlslProg.h).

void pushModelMatrix();
void popModelMatrix();
void pushViewMatrix();
void popViewMatrix();
void pushProjectionMatrix();
void popProjectionMatrix();
// All three stacks.
void pushMatrices();
void popMatrices();

void setModelMatrix(const glm::mat4& matrix);
void setViewMatrix(const glm::mat4& matrix);
void setProjectionMatrix(const glm::mat4& matrix);
void multModelMatrix(const glm::mat4& matrix);
void translate(const glm::vec3& offset);
void scale(const glm::vec3& factors);
void rotate(float radians, const glm::vec3& axis);

const glm::mat4& getModelMatrix();
const glm::mat4& getViewMatrix();
const glm::mat4& getProjectionMatrix();
glm::mat4 getModelView();
glm::mat4 getModelViewProjection();
// The inverse transpose of the model-view's upper 3 x 3.
glm::mat3 calcNormalMatrix();

// View and projection from a camera; the model matrix becomes identity.
void setMatrices(const Camera& camera);
// Pixel coordinates of a window (or framebuffer) of the size: x to the
// right, y down from the upper left (or up from the lower left).
void setMatricesWindow(int width, int height, bool originUpperLeft = true);

void color(float red, float green, float blue, float alpha = 1.0f);
void color(const glm::vec4& rgba);
const glm::vec4& getDrawColor();

// The program bound through the kit (ScopedGlslProg), or none.
const GlslProg* getBoundGlslProg();
void setBoundGlslProg(const GlslProg* program);

// Sets the kit uniforms the program has from the stacks and draw colour.
void setDefaultShaderVars(const GlslProg& program);

} // namespace Kit::gl
