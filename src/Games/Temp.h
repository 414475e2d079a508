#pragma once

#include "Games/Game.h"

#include <filesystem>
#include <memory>

namespace Games {

// A developer bench reached only by a quick start: every frame it copies the
// chunk at (0, 0) out of "r.0.0.mca" in the region folder into
// "chunk0-0-fixed.nbt" beside it, so a region reader change shows at once.
class Temp : public Game {
public:
    static constexpr const char* folderKey = "region_test_folder";
    static constexpr uint64_t chunkBufferBytes = 1 << 20;

    explicit Temp(Controller& controller) : Game(controller) {}

    void setup(Kit::WindowRef appWindow, std::shared_ptr<SharedData> sharedData) override;
    // FileNotLoadable when the region file cannot be read.
    void update() override;
    void draw() override;

    // The setting "region_test_folder", or "region_test" in the user folder.
    static std::filesystem::path regionFolder();
};

} // namespace Games
