#pragma once

#include "Graphics/Models/DrawableModel.h"

#include "Platform/Kit/gl/Batch.h"

#include <optional>
#include <string>

namespace Display::Extras {

// A model the extras draw, by name. The display is built before there is a
// GL context to load into, so the model is loaded on its first draw, once.
struct Model {
    explicit Model(std::string name) : name(std::move(name)) {}

    // Loads the model through the model manager (a missing file falls back
    // as that manager does) and ties its mesh to the program.
    void prepare(const Kit::gl::GlslProgRef& program);
    bool loaded() const { return batch != nullptr; }

    std::string name;
    std::optional<Graphics::Models::DrawableModel> drawable;
    Kit::gl::BatchRef batch;
};

} // namespace Display::Extras
