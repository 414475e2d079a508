#pragma once

#include "Simulation/Data/Layers/Layer.h"

#include <epoxy/gl.h>

#include <string>
#include <vector>

namespace LayerTestSupport {

// A layer of any rows, as the store layers are made.
class TestLayer : public Simulation::Data::Layers::Layer {
public:
    TestLayer(const std::vector<GLint>& formats, glm::ivec2 size, std::string name = "grid",
              Simulation::Data::Layers::LayerOptions options = {true, true}, int resolution = 1,
              glm::ivec2 offset = {0, 0})
        : Layer(rows(formats), size, offset, resolution, std::move(name), options) {}

    const std::vector<std::string>& channelNames() const override {
        static const std::vector<std::string> names{"a", "b", "c", "d"};
        return names;
    }

private:
    static std::vector<Simulation::Data::Layers::ComponentFormat> rows(const std::vector<GLint>& formats) {
        std::vector<Simulation::Data::Layers::ComponentFormat> result;
        for (GLint format : formats) {
            Simulation::Data::Layers::ComponentFormat row;
            row.internalFormat = format;
            result.push_back(row);
        }
        return result;
    }
};

// Whether a soft check containing the text has been reported in this process.
bool reported(const std::string& text);

} // namespace LayerTestSupport
