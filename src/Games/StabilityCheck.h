#pragma once

#include "Games/Game.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace Simulation::Data {
struct GPUData;
}

namespace Games {

// A developer mode reached only by a quick start: it fills the graphics card
// with many layer buffers of a chosen size and keeps showing one of them at
// random, so that a failing driver or an exhausted card shows itself.
class StabilityCheck : public Game {
public:
    // What the check has made; it outlives the mode object.
    struct State {
        glm::ivec2 layerSize{512, 512};
        std::int32_t layerCount = 32;
        std::vector<std::unique_ptr<Simulation::Data::GPUData>> layers;
        std::int32_t frameCounter = 0;
        std::int32_t shownLayer = 0;
    };

    explicit StabilityCheck(Controller& controller) : Game(controller) {}
    ~StabilityCheck() override;

    void setup(Kit::WindowRef appWindow, std::shared_ptr<SharedData> sharedData) override;
    void draw() override;

    static State& state();
    // Bytes of `count` buffers of two RGBA float textures, in MiB.
    static double estimatedMegabytes(glm::ivec2 size, std::int32_t count);
    // Replaces the buffers with `layerCount` new ones; the driver's refusal
    // leaves as the buffer's exception.
    static void allocate();
    // Each buffer cleared to a random colour.
    static void render();
    static void clear();
    // Counts the frame and, every 30th, picks the buffer to show.
    static void advanceFrame();
    // The shown buffer over the whole size, or the empty colour.
    static void drawShown(glm::ivec2 size);

private:
    void drawWindow();
};

} // namespace Games
