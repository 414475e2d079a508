#pragma once

#include <span>

namespace Controls {

// The terrain camera's feel, shared by every terrain camera of the process
// and edited live from the developer display page, whose sliders carry the
// labels.
enum class CameraTuning { AutoZoomSpeed, AutoZoomInHeight, AutoZoomOutHeight, PanSpeed, RotateSpeed };

struct TuningValue {
    const char* label;
    float value;
    const float defaultValue;
};

// In the order of CameraTuning.
std::span<TuningValue> cameraTuningValues();
float& cameraTuning(CameraTuning which);

} // namespace Controls
