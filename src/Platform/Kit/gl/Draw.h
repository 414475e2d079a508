#pragma once

#include "Platform/Kit/Rect.h"
#include "Platform/Kit/gl/Texture2d.h"

#include <glm/fwd.hpp>

namespace Kit::gl {

// Immediate drawing with the program bound through the kit (ScopedGlslProg)
// or, when none is, the stock colour shader (the texture shader for `draw`).
// The kit matrices and draw colour are handed to the program first.

// A rectangle with texture coordinates from `upperLeftTexCoord` at (x1, y1)
// to `lowerRightTexCoord` at (x2, y2).
void drawSolidRect(const Rectf& rect, const glm::vec2& upperLeftTexCoord, const glm::vec2& lowerRightTexCoord);
// With texture coordinates (0, 1) at the upper left and (1, 0) at the lower
// right, the usual way up for a texture loaded from an image.
void drawSolidRect(const Rectf& rect);
// A texture over a rectangle with the stock texture shader unless a program is bound.
void draw(const Texture2dRef& texture, const Rectf& rect);
void drawLine(const glm::vec3& start, const glm::vec3& end);
void drawLine(const glm::vec2& start, const glm::vec2& end);
// An axis-aligned cube of 36 vertices with normals and texture coordinates.
void drawCube(const glm::vec3& center, const glm::vec3& size);
// A square facing the viewer, spanned by the right and up vectors (usually
// the camera's), turned by `rotationRadians` about its centre.
void drawBillboard(const glm::vec3& position, const glm::vec2& scale, float rotationRadians,
                   const glm::vec3& right, const glm::vec3& up);

} // namespace Kit::gl
