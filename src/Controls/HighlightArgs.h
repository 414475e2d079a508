#pragma once

namespace Controls {

// The time-line values under the mouse when the right button went down, and now.
struct HighlightArgs {
    float start = 0;
    float end = 0;
};

} // namespace Controls
