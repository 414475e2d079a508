#pragma once

#include "Tests/Test.h"

namespace Tests::Graphics {

// Draws one point through a render program with a geometry stage into a
// framebuffer: the centre pixel takes the program's colour, the corner keeps
// the clear colour.
class Shader : public Test {
public:
    std::unique_ptr<Result> run() override;
};

} // namespace Tests::Graphics
