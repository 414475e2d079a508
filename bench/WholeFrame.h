#pragma once

// One frame of the game as the kit's frame loop runs it: the developer-window
// frame is open while the modes update and draw, and is rendered after them;
// then the GPU is waited for, so that the frame's time is all of its work.
#include "Games/Runner.h"
#include "Graphics/GUI/ImGui/Context.h"

#include <epoxy/gl.h>

inline void wholeFrame(Games::Runner& runner) {
    auto& developerWindows = ImGui::Context::instance();
    developerWindows.newFrame();
    runner.update();
    runner.draw();
    developerWindows.render();
    glFinish();
}
