#pragma once

#include <functional>
#include <utility>

namespace Display::Layers {

// Says whether a whole layer is worth drawing now; a layer whose controller
// says no draws nothing and counts as ready.
class VisibilityController {
public:
    explicit VisibilityController(std::function<bool()> test) : test(std::move(test)) {}

    // An empty function throws std::bad_function_call.
    bool isVisible() const { return test(); }

private:
    std::function<bool()> test;
};

} // namespace Display::Layers
