#pragma once

namespace Graphics {

// Puts the OpenGL state the drawing code expects at the start of a pass:
// blending and depth test on, culling, scissor and stencil tests off, all
// channels writable, and the scissor box over width x height. Leaves the
// framebuffer, viewport, program and textures alone.
void resetGLState(int width, int height);

// Switches between the ordinary depth convention and the reversed one with a
// zero-to-one clip range (more precision far away).
void setReversedDepth(bool reversed);

void disableDebugOutput();

} // namespace Graphics
