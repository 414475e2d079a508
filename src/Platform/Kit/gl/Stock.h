#pragma once

#include "Platform/Kit/gl/GlslProg.h"

namespace Kit::gl {

// The kit's ready-made programs, built once per thread on first use.
// Both take "kitPosition" and the kit matrices; the colour shader draws in
// the draw colour (times a "kitColor" attribute when the mesh has one), the
// texture shader samples "kitTexture0" (unit 0, 2-D) at "kitTexCoord0" and
// multiplies by the draw colour.
const GlslProgRef& getStockColorShader();
const GlslProgRef& getStockTextureShader();
// As the texture shader, for rectangle textures (texel coordinates).
const GlslProgRef& getStockTextureRectShader();
// The colour shader's vertex stage: "kitPosition" through the kit matrices,
// for programs of one's own that need nothing more of their vertices.
const char* stockPositionVertex();

} // namespace Kit::gl
