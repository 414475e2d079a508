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
// the first pass's depth, into a target of their own: the frame's colour and
// depth with a mark a pixel beside them, which their programs write where
// they draw. The marking gives no group to a marked pixel, so that no block
// wholly covered runs a ground program and no ground colour is written over
// what covers it. Nothing reads the frame between the passes: on a software
// renderer such a read waits until the first pass is shaded, where the
// covers are worked out while it is.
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
    // Clears the points to "no land" (group 0) inside the scissor box, and
    // forgets the groups marked.
    void clear();
    // After the first pass, before the covers: clears the covers' marks and
    // returns the target to draw them into (the frame's colour and depth,
    // the marks as its second output). A program drawing covers writes 1 to
    // its output at location 1 (`coverMark`) wherever it draws.
    GLuint beginCovers();
    // After the first pass (and what covers it), where it holds more than
    // one group or something was drawn over it: each pixel's group, from the
    // points, into the groups' depth, with the pixels `beyond` names moved
    // to their new group; none where a cover drew since beginCovers.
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
    // The frame's colour and depth with the covers' marks.
    GLuint coversFramebufferId = 0;
    Kit::gl::Texture2dRef coverMarks;
    bool covered = false;
    Kit::gl::Texture2dRef points;
    Kit::gl::Texture2dRef groups;
    Kit::gl::GlslProgRef marking;
    bool marked = false;
};

} // namespace Display::Layers
