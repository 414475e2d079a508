#pragma once

#include "Tests/Test.h"

namespace Tests::Graphics {

// Clears an offscreen framebuffer to a known colour and reads every pixel back.
class FrameBuffer : public Test {
public:
    std::unique_ptr<Result> run() override;
};

} // namespace Tests::Graphics
