#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Kit::gl {
class GlslProg;
class Texture2d;
} // namespace Kit::gl

namespace Display::Objects {

// One row of the model catalogue: a model and how its batch set is made.
struct ModelDescription {
    std::string model;
    // Instances per batch of the set.
    std::int32_t capacity = 0;
    // None: the batch set picks the model's own instanced program.
    std::shared_ptr<Kit::gl::GlslProg> program;
    bool facesCamera = false;
    std::shared_ptr<Kit::gl::Texture2d> texture;
    // The set's key; empty means the model name.
    std::string batchName;

    const std::string& key() const { return batchName.empty() ? model : batchName; }
};

} // namespace Display::Objects
