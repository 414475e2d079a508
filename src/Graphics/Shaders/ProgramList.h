#pragma once

#include <string>
#include <vector>

namespace Graphics::Shaders {

// One program the game asks the shader manager for. A compute program names
// its one file in `vertex` and leaves the other two empty.
struct ProgramRequest {
    enum class Kind { Compute, Render };
    Kind kind;
    std::string vertex;
    std::string fragment;
    std::string geometry;

    // The manager's cache key of the program.
    std::string key() const;
    // The files as a reader would name the program in a report.
    std::string describe() const;
};

// Every program the game draws or computes with, in the order they are built
// at start-up. The requesting code passes exactly these names, so once the
// list is built no shader file is read while the game runs.
const std::vector<ProgramRequest>& precompiledPrograms();

// Whether the game runner builds the list at start-up (it does). The start-up
// benchmark turns it off to measure what building it costs.
void setPrecompileAtStart(bool value);
bool precompileAtStart();

} // namespace Graphics::Shaders
