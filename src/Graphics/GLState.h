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

// Draws a frame over the bound target slow enough (some tens of milliseconds
// whatever its size) that the frames sent after it queue behind it, and
// hands it to the driver: cleared frames alone finish before the next is
// sent and reuse the first slot.
void holdTheDriverBusy();

// Asks the driver to let go of the textures and buffers it still keeps for
// frames it drew earlier. A software renderer keeps what each queued frame
// used until that frame's slot is taken again, and takes the first free slot:
// the menus' light frames reuse one slot for ever, so the slots that held a
// left game's last frames keep its plant atlases (half a gigabyte) until the
// next game (or an export's 8192-pixel view, a quarter of a gigabyte each).
// Frames queued behind a slow one find the first slots busy and take the
// others in turn. Draws over and clears the window's back buffer, which the
// next frame draws over.
void letGoOfQueuedFrames();

// Asks the driver to let go of the images, textures and buffers the last
// compute dispatch had bound: a software renderer keeps them until the next
// dispatch, and the menus run none, so the stores a left game last updated
// would stay until the next game.
void letGoOfLastDispatch();

} // namespace Graphics
