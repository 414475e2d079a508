/*
 * Keeps matrix stacks, a draw colour and a program pointer for the calling thread, and copies the
 * matrices and colour into a program's uniforms on request. The setters and transforms change the
 * top entries in memory; a program sees them when setDefaultShaderVars runs, so changes made after
 * that call wait for the next one. Code that wants its matrices back brackets its changes with a
 * push and a pop; the colour and the program pointer lie outside the stacks.
 */
#include "Platform/Kit/gl/Context.h"

#include "Platform/Kit/Camera.h"
#include "Platform/Kit/gl/GlslProg.h"

#include <glm/glm.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <vector>

namespace Kit::gl {

namespace {

struct State {
    // Each stack starts with one identity matrix, so back() is valid before anything is pushed.
    std::vector<glm::mat4> model{glm::mat4(1.0f)};
    std::vector<glm::mat4> view{glm::mat4(1.0f)};
    std::vector<glm::mat4> projection{glm::mat4(1.0f)};
    glm::vec4 drawColor{1.0f};
    const GlslProg* boundProgram = nullptr;
};

State& state() {
    thread_local State instance;
    return instance;
}

void pop(std::vector<glm::mat4>& stack) {
    // The bottom entry stays: an unbalanced pop must not leave the stack empty.
    if (stack.size() > 1)
        stack.pop_back();
}

} // namespace

// A push duplicates the top, so later transforms build on the current matrix and the matching pop
// discards them.
void pushModelMatrix() { state().model.push_back(state().model.back()); }
void popModelMatrix() { pop(state().model); }
void pushViewMatrix() { state().view.push_back(state().view.back()); }
void popViewMatrix() { pop(state().view); }
void pushProjectionMatrix() { state().projection.push_back(state().projection.back()); }
void popProjectionMatrix() { pop(state().projection); }

void pushMatrices() {
    pushModelMatrix();
    pushViewMatrix();
    pushProjectionMatrix();
}

void popMatrices() {
    popModelMatrix();
    popViewMatrix();
    popProjectionMatrix();
}

void setModelMatrix(const glm::mat4& matrix) { state().model.back() = matrix; }
void setViewMatrix(const glm::mat4& matrix) { state().view.back() = matrix; }
void setProjectionMatrix(const glm::mat4& matrix) { state().projection.back() = matrix; }
void multModelMatrix(const glm::mat4& matrix) { state().model.back() *= matrix; }
// glm multiplies on the right, so the transform issued last reaches a vertex first: after
// translate by 10 and scale by 2 along x, a point at 1 lands at 12, not 22.
void translate(const glm::vec3& offset) { state().model.back() = glm::translate(state().model.back(), offset); }
void scale(const glm::vec3& factors) { state().model.back() = glm::scale(state().model.back(), factors); }
void rotate(float radians, const glm::vec3& axis) {
    state().model.back() = glm::rotate(state().model.back(), radians, axis);
}

// The reference points into a vector, so a later push or pop on this stack can invalidate it; copy
// the matrix to keep it longer.
const glm::mat4& getModelMatrix() { return state().model.back(); }
const glm::mat4& getViewMatrix() { return state().view.back(); }
const glm::mat4& getProjectionMatrix() { return state().projection.back(); }
glm::mat4 getModelView() { return getViewMatrix() * getModelMatrix(); }
glm::mat4 getModelViewProjection() { return getProjectionMatrix() * getModelView(); }
// The inverse transpose keeps normals perpendicular under uneven scaling: a model-view scale of
// (2, 1, 1) gives (0.5, 1, 1) here. The result is not normalised, and a scale of 0 on an axis has
// no inverse.
glm::mat3 calcNormalMatrix() { return glm::inverseTranspose(glm::mat3(getModelView())); }

void setMatrices(const Camera& camera) {
    setModelMatrix(glm::mat4(1.0f));
    setViewMatrix(camera.getViewMatrix());
    setProjectionMatrix(camera.getProjectionMatrix());
}

// Replaces the three top entries without pushing. For 640 x 480 with the origin at the upper left,
// (0, 0) maps to (-1, 1) and (640, 480) to (1, -1) in clip space, because the bottom edge is
// passed as h and the top as 0.
void setMatricesWindow(int width, int height, bool originUpperLeft) {
    setModelMatrix(glm::mat4(1.0f));
    setViewMatrix(glm::mat4(1.0f));
    const float w = float(width), h = float(height);
    setProjectionMatrix(originUpperLeft ? glm::ortho(0.0f, w, h, 0.0f, -1.0f, 1.0f)
                                        : glm::ortho(0.0f, w, 0.0f, h, -1.0f, 1.0f));
}

void color(float red, float green, float blue, float alpha) { state().drawColor = {red, green, blue, alpha}; }
void color(const glm::vec4& rgba) { state().drawColor = rgba; }
const glm::vec4& getDrawColor() { return state().drawColor; }

const GlslProg* getBoundGlslProg() { return state().boundProgram; }
// Stores a plain pointer without sharing ownership, so the program must outlive its time as the
// bound one. No GL binding happens here.
void setBoundGlslProg(const GlslProg* program) { state().boundProgram = program; }

void setDefaultShaderVars(const GlslProg& program) {
    program.uniform(UniformNames::modelMatrix, getModelMatrix());
    program.uniform(UniformNames::viewMatrix, getViewMatrix());
    program.uniform(UniformNames::projection, getProjectionMatrix());
    program.uniform(UniformNames::modelView, getModelView());
    program.uniform(UniformNames::modelViewProjection, getModelViewProjection());
    program.uniform(UniformNames::normalMatrix, calcNormalMatrix());
    program.uniform(UniformNames::color, getDrawColor());
}

} // namespace Kit::gl
