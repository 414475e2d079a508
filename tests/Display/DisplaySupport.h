#pragma once

#include "Controls/Camera.h"
#include "Display/HeightCache.h"
#include "Graphics/Models/Manager.h"
#include "Platform/Kit/CameraPersp.h"
#include "Simulation/Data/FetchService.h"
#include "Simulation/Data/LayerMessages.h"
#include "Simulation/Worlds/World.h"
#include "Support/TempFolder.h"
#include "Util/Assert.h"
#include "Util/Config.h"
#include "Util/ConfigSupport.h"
#include "Util/Services/MessageWrapper.h"

#include <glm/vec3.hpp>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

// What the display's tests share: a camera over a kit perspective camera,
// services that keep what they are sent, heights made to order and a world
// with its own configuration in a private user folder.
namespace DisplaySupport {

using Heights = Display::HeightCache::Heights;
using Offsets = Display::HeightCache::Offsets;

class TestCamera : public Controls::Camera {
public:
    TestCamera() { persp.setPerspective(60.0f, 1.0f, 1.0f, 200000.0f); }

    Kit::Ray generateRay(glm::vec2 screen) const override {
        return persp.generateRay(screen.x, screen.y, persp.getAspectRatio());
    }
    const Kit::Camera& getCinderCamera() const override { return persp; }
    void lookAt(int, bool, const glm::vec3&, float) override {}
    glm::vec3 landPosition(glm::vec2) override { return glm::vec3(0.0f); }
    glm::vec3 getEyePosition() const override { return persp.getEyePoint() + glm::vec3(offset); }
    glm::vec3 getViewDirection() const override { return persp.getViewDirection(); }
    glm::ivec3 getCameraOffset() const override { return offset; }

    // Eye and target in world coordinates; the kit camera stands relative to the offset.
    void place(glm::vec3 eye, glm::vec3 target, glm::ivec3 origin = glm::ivec3(0)) {
        offset = origin;
        const glm::vec3 up = std::abs(eye.x - target.x) + std::abs(eye.z - target.z) < 1e-3f ? glm::vec3(0, 0, -1)
                                                                                            : glm::vec3(0, 1, 0);
        persp.lookAt(eye - glm::vec3(origin), target - glm::vec3(origin), up);
    }

    Kit::CameraPersp persp;
    glm::ivec3 offset{0};
};

// Keeps every message it is handed, in order.
class RecordingFetch : public Simulation::Data::FetchService {
public:
    RecordingFetch() : FetchService(-1) {}

    // The messages posted so far, handled now.
    std::vector<std::unique_ptr<Util::Services::MessageWrapper>> take() {
        handleMessages();
        return std::move(received);
    }

protected:
    void handleMessage(std::unique_ptr<Util::Services::MessageWrapper> message) override {
        received.push_back(std::move(message));
    }

private:
    std::vector<std::unique_ptr<Util::Services::MessageWrapper>> received;
};

// The fetch requests among the messages, as "store/row" texts.
inline std::vector<std::string>
fetchesOf(const std::vector<std::unique_ptr<Util::Services::MessageWrapper>>& messages) {
    std::vector<std::string> names;
    for (const auto& message : messages)
        if (auto* request = dynamic_cast<Simulation::Data::FetchRequest*>(message->message.get()))
            names.push_back(request->key.name + "/" + std::to_string(request->row));
    return names;
}

// A heights array of the size: land and total height from the function of the cell.
template <typename Function>
Heights heightsOf(glm::ivec2 size, Function height) {
    Heights heights(size, 1);
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) {
            const glm::vec2 value = height(x, y);
            heights.at({x, y}).values = {value.x, 0.0f, value.y, value.y};
        }
    return heights;
}

inline Heights flatHeights(glm::ivec2 size, float land) {
    return heightsOf(size, [land](int, int) { return glm::vec2(land, land); });
}

inline Offsets noOffsets(glm::ivec2 size) { return Offsets(size, 1); }

// Whether a soft check whose text starts with the message has failed in this process.
inline bool assertReported(const std::string& message) {
    for (const auto& seen : Util::reportedAssertTexts())
        if (seen.rfind(message, 0) == 0)
            return true;
    return false;
}

// The model manager keeps its converted models in the user folder it saw
// first, for the rest of the process: a folder of the test process's own.
inline void settleModelCache() {
    static TempFolder home;
    static const bool settled = [] {
        ConfigSupport::ScopedEnv xdg("XDG_DATA_HOME", home.path().string());
        Graphics::Models::Manager::instance();
        return true;
    }();
    (void)settled;
}

// A world of the size and scale on a configuration of its own, its fetch
// service replaced by one that records.
class DisplayWorld {
public:
    DisplayWorld(glm::ivec2 size, int scale)
        : xdg("XDG_DATA_HOME", home.path().string()), config(std::make_unique<Util::Config>()),
          world(std::make_unique<Simulation::Worlds::World>(*config)) {
        world->size = size;
        world->resolution = scale;
        world->fetchService = std::make_unique<RecordingFetch>();
    }

    RecordingFetch& fetch() { return static_cast<RecordingFetch&>(*world->fetchService); }

    TempFolder home;
    ConfigSupport::ScopedEnv xdg;
    std::unique_ptr<Util::Config> config;
    std::unique_ptr<Simulation::Worlds::World> world;
};

} // namespace DisplaySupport
