/*
 * Holds one mutable table for the process and gives out references into it, so a write through
 * either accessor shows in later reads. Rows must follow the enum's order, because the enum value
 * is the index.
 */
#include "Controls/CameraTuning.h"

#include <array>

namespace Controls {

namespace {

std::array<TuningValue, 5> values{{
    {"Auto Zoom Speed", 0.025f, 0.025f},
    {"Auto Zoom In Height", 16.0f, 16.0f},
    {"Auto Zoom Out Height", 4096.0f, 4096.0f},
    {"Pan Speed", 0.7f, 0.7f},
    {"Rotate Speed", 1.0f, 1.0f},
}};

} // namespace

std::span<TuningValue> cameraTuningValues() { return values; }

float& cameraTuning(CameraTuning which) { return values[static_cast<size_t>(which)].value; }

} // namespace Controls
