#pragma once

#include "Graphics/GUI/Interface.h"

#include <map>
#include <string>
#include <vector>

namespace Graphics::GUI::Interfaces {

// Pairs of floats entered for one frame, grouped under tree nodes, to nudge
// while the game runs. Entries are shown once and then dropped.
class GUITweaker : public Interface {
public:
    struct Entry {
        std::string label;
        float* values; // two floats, owned by whoever entered them
    };

    static GUITweaker& instance();

    void add(const std::string& group, const std::string& label, float* values);
    const std::map<std::string, std::vector<Entry>>& getRegistry() const { return registry; }

    void draw(const glm::ivec2& size, const Simulation::Data::TimeElapsed& time) override;

private:
    GUITweaker() = default;
    std::map<std::string, std::vector<Entry>> registry;
};

} // namespace Graphics::GUI::Interfaces
