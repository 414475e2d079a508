#pragma once

#include "AssetRender/Render.h"
#include "Graphics/Lighting.h"
#include "Graphics/Models/InstanceDynamicBatch.h"
#include "Graphics/Models/InstanceHandle.h"
#include "Platform/Kit/CameraOrtho.h"
#include "Platform/Kit/gl/GlslProg.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace AssetRender {

using SetUniforms = std::function<void(const Kit::gl::GlslProgRef&)>;

// One view of a model: its instance, seen through a square orthographic
// camera 14 world units across.
class ModelRender : public Render {
public:
    using Instance = std::pair<std::shared_ptr<Graphics::Models::InstanceDynamicBatch>, Graphics::Models::InstanceHandle>;

    ModelRender(Kit::gl::GlslProgRef program, SetUniforms setUniforms);
    void draw() override;

    std::vector<Instance> instances;
    Kit::CameraOrtho camera;
    Graphics::Lighting lighting;
    Kit::gl::GlslProgRef program;
    SetUniforms setUniforms;
};

} // namespace AssetRender
