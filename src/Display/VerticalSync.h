#pragma once

namespace Display {

// Applies the "vertical_sync" setting to the application window's swap interval.
void applyVerticalSync();

} // namespace Display
