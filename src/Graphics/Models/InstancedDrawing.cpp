/*
 * Keeps one settings object, built at the first call and shared by all callers.
 */
#include "Graphics/Models/InstancedDrawing.h"

namespace Graphics::Models {

InstancedDrawingSettings& instancedDrawingSettings() {
    static InstancedDrawingSettings settings;
    return settings;
}

} // namespace Graphics::Models
