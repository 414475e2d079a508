#pragma once

#include <array>

namespace Graphics::Models {

// Switches of every instanced draw (model batches and plant meshes alike),
// edited live from the debug page.
struct InstancedDrawingSettings {
    bool useDrawCoordinator = true;
    bool ambientOcclusionEnabled = true;
    float ambientOcclusionAmount = 0.65f;
    float leafColourVariation = 0.2f;

    // How the debug page shows each one.
    struct Switch {
        const char* label;
        bool InstancedDrawingSettings::*value;
    };
    struct Amount {
        const char* label;
        float InstancedDrawingSettings::*value;
    };
    static constexpr std::array<Switch, 2> switches = {{
        {"Use draw coordinator", &InstancedDrawingSettings::useDrawCoordinator},
        {"Ambient Occlusion", &InstancedDrawingSettings::ambientOcclusionEnabled},
    }};
    static constexpr std::array<Amount, 2> amounts = {{
        {"Ambient Occlusion Amount", &InstancedDrawingSettings::ambientOcclusionAmount},
        {"Tree Leaf random colour variation", &InstancedDrawingSettings::leafColourVariation},
    }};
};

// The process's one set. Main thread only.
InstancedDrawingSettings& instancedDrawingSettings();

} // namespace Graphics::Models
