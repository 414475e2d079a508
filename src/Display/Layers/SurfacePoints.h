#pragma once

#include "Platform/Kit/gl/GlTypes.h"
#include "Platform/Kit/gl/GlslProg.h"
#include "Platform/Kit/gl/Texture2d.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <limits>

namespace Display::Layers {

// The land's points target: one float texel a pixel of the frame being drawn
// (cells x, cells z, height drawn, shading group), with that frame's own
// depth attachment, so that the land's first pass writes the frame's depth
// as a forward draw would and every layer after it tests against it. Render
// thread only.
//
// The second pass shades the points of each group with a long program of
// its own. The software rasteriser runs every instruction of a program for
// every block of pixels it shades, whatever branches and discards the
// block's pixels take; only a depth test made before the program runs
// spares a block. So the groups are also marked in a depth of their own,
// and each group's draw tests against it: a block runs the programs of the
// groups its pixels hold and no other.
//
// Opaque cut-outs (the tree cards) are drawn between the two passes, over
// the first pass's depth: the frame's depth is kept as the first pass left
// it, and the marking gives no group to a pixel whose depth something
// nearer has changed since, so that no block wholly covered runs a ground
// program and no ground colour is written over what covers it.
class SurfacePoints {
public:
    // The groups a frame's points may hold: 1 to this (0 is no land).
    static constexpr int mostGroups = 3;

    // The pixels of group `from` whose ground point lies `distance` or
    // further from `eye` (cells x, cells z, height, as the points hold it),
    // marked as group `to` instead. None, with the distance unset.
    struct Beyond {
        float from = 0.0f, to = 0.0f;
        glm::vec3 eye{0.0f};
        float distance = std::numeric_limits<float>::infinity();
    };

    SurfacePoints() = default;
    ~SurfacePoints();
    SurfacePoints(const SurfacePoints&) = delete;
    SurfacePoints& operator=(const SurfacePoints&) = delete;

    // Fits the target to the draw framebuffer bound now and takes its colour
    // and depth attachments; false when that frame cannot be drawn in two
    // passes (the window's own framebuffer, a multisampled frame, no colour
    // attachment or no depth attachment).
    bool follow();
    // Whether the frame followed keeps its depth in a texture, which
    // keepDepth can keep and the marking compare.
    bool depthReadable() const { return frameDepth != 0; }
    // Clears the points to "no land" (group 0) inside the scissor box, and
    // forgets the groups marked.
    void clear();
    // After the first pass, before anything is drawn over it, where the
    // depth is readable: the frame's depth as the ground left it, for the
    // marking to tell the pixels covered since.
    void keepDepth();
    // After the first pass (and what covers it), where it holds more than
    // one group or something was drawn over it: each pixel's group, from the
    // points, into the groups' depth, with the pixels `beyond` names moved
    // to their new group; none where the frame's depth is no longer the one
    // kept.
    void markGroups(const Beyond& beyond);
    // Draws a rectangle over the viewport into the frame's colour with the
    // bound program (a group's draw of the second pass), reaching it only
    // where the points hold `group` once the groups are marked, and where
    // the frame holds something drawn when they are not.
    void cover(float group) const;

    GLuint framebuffer() const { return framebufferId; }
    const Kit::gl::Texture2dRef& texture() const { return points; }

private:
    GLuint framebufferId = 0;
    // The frame's colour with the groups' depth, where the second pass draws.
    GLuint shadingFramebufferId = 0;
    GLuint groupsFramebufferId = 0;
    GLuint keptDepthFramebufferId = 0;
    // The frame's depth texture, and the copy keepDepth makes of it.
    GLuint frameDepth = 0;
    Kit::gl::Texture2dRef keptDepth;
    Kit::gl::GlslProgRef keeping;
    bool kept = false;
    Kit::gl::Texture2dRef points;
    Kit::gl::Texture2dRef groups;
    Kit::gl::GlslProgRef marking;
    bool marked = false;
};

} // namespace Display::Layers
