#pragma once

#include "Platform/Kit/gl/Fbo.h"
#include "Platform/Kit/gl/GlslProg.h"
#include "Platform/Kit/gl/Texture2d.h"

#include <glm/vec2.hpp>

#include <vector>

namespace Simulation::Data::Operations {

// The draw every fragment pass of the simulation makes: the target
// framebuffer cleared to 0, then one rectangle over all of it with the
// program, the textures on units 0, 1, ... and texture coordinates in texels
// (rectangle textures), so output texel (x, y) reads input texel (x, y).
// Blending and depth are off for the draw; every piece of GL state it touches
// (blending, depth, framebuffer and its draw buffers, viewport, matrices,
// clear values, program, texture units) is as it found it afterwards.
// `attachments` is the number of colour attachments (rows) of the target; the
// draw reaches only those the program has an output for, so the others keep
// the 0 they were cleared to (GL leaves an unwritten output undefined).
void drawRectanglePass(const Kit::gl::FboRef& framebuffer, glm::ivec2 size, int attachments,
                       const Kit::gl::GlslProgRef& program, const std::vector<Kit::gl::Texture2dRef>& textures);

} // namespace Simulation::Data::Operations
