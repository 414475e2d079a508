/*
 * Draws a list of model instances as one picture through a fixed orthographic camera. The
 * constructor aims the camera; instances and lighting are public and are filled in from outside
 * before draw is called. The blend, matrix and depth settings are held by scoped objects that live
 * until draw returns.
 */
#include "AssetRender/ModelRender.h"

#include "Platform/Kit/gl/Context.h"
#include "Platform/Kit/gl/Scoped.h"
#include "Util/Time.h"

#include <epoxy/gl.h>

namespace AssetRender {

ModelRender::ModelRender(Kit::gl::GlslProgRef program, SetUniforms setUniforms)
    : camera(-7, 7, -7, 7, 1, 512), program(std::move(program)), setUniforms(std::move(setUniforms)) {
    // From z = 128, the near and far distances of 1 and 512 keep geometry between z = 127 and z =
    // -384.
    camera.lookAt(glm::vec3(0, 0, 128), glm::vec3(0), glm::vec3(0, 1, 0));
}

void ModelRender::draw() {
    Kit::gl::ScopedBlend blend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Zero alpha leaves the pixels no model covers transparent.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Kit::gl::ScopedMatrices matrices;
    Kit::gl::setMatrices(camera);
    Kit::gl::ScopedDepthTest depth(true);
    Kit::gl::ScopedDepthWrite depthWrite(true);
    lighting.setEyePoint(camera.getEyePoint());
    if (setUniforms)
        setUniforms(program);
    Kit::gl::ScopedGlslProg shader(program);
    for (auto& [batch, handle] : instances)
        batch->draw(Util::Time(), lighting);
}

} // namespace AssetRender
