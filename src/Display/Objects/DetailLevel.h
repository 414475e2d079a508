#pragma once

#include <string>
#include <vector>

namespace Graphics::Models {
class InstanceDynamicBatch;
}

namespace Display::Objects {

// Objects nearer than `distance` (and past the level before) are drawn with
// the batch set of this level.
struct DetailLevel {
    float distance = 0.0f;
    std::string batchName;
    Graphics::Models::InstanceDynamicBatch* batch = nullptr;
};

// How one object type is shown: its levels, nearest first.
struct TypeDetails {
    std::vector<DetailLevel> levels;
    bool usesDrawCoordinator = false;
};

} // namespace Display::Objects
