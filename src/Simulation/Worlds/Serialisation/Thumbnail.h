#pragma once

#include "Platform/Kit/Surface.h"
#include "Platform/Xaml/Media.h"
#include "Simulation/Worlds/Serialisation/Extra.h"

#include <glm/vec2.hpp>

#include <optional>

namespace Simulation::Worlds::Serialisation {

// What a save's thumbnail is taken from: the scene as the display draws it.
class SceneImageSource {
public:
    virtual ~SceneImageSource() = default;
    // The display's view in pixels.
    virtual glm::ivec2 viewSize() const = 0;
    // The whole scene drawn at `size` (RGB or RGBA, rows from the top).
    virtual Kit::Surface8u draw(glm::ivec2 size) = 0;
};

// 800 pixels on the long side, the other side in proportion, truncated; none
// for a view without pixels.
std::optional<glm::ivec2> thumbnailSize(glm::ivec2 view);

// Replaces the thumbnail with a JPEG (quality 0.9) of the scene; without a
// scene, or a scene without pixels, the save has none.
void captureThumbnail(Extra& extra, SceneImageSource* scene);

// The thumbnail as a UI image, or an empty handle when there is none, it
// cannot be read or it is larger than thumbnailSize ever makes (the list
// then shows its placeholder). Any thread: the
// pixels are copied now and uploaded when first drawn.
Xaml::Ptr<Xaml::BitmapSource> makeThumbnail(const Extra& extra);

} // namespace Simulation::Worlds::Serialisation
