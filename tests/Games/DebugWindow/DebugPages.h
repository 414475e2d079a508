#pragma once

// What the debug page tests share: a debug window with no pages of its own
// to hang a page on, a user folder and settings of the test's own (for the
// worlds it makes) and the headless context; and what a debug window is
// built over.
#include "Games/Components/Component.h"
#include "Games/Components/GameData.h"
#include "Games/SandboxSupport.h"
#include "Games/DebugPages/Interface.h"
#include "Simulation/Data/TimeElapsed.h"
#include "Support/GLTest.h"
#include "Support/TempFolder.h"
#include "Util/Config.h"
#include "Util/ConfigSupport.h"
#include "Util/ObjectRegistry.h"

#include <memory>
#include <string>

namespace DebugPages {

const auto frameTime = Simulation::Data::TimeElapsed::fixedFrame();
constexpr glm::ivec2 screen{800, 600};

inline bool shows(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A debug window over whatever the test registered.
struct WindowParts {
    Util::ObjectRegistry registry;
    Games::Components::ComponentList components;
};

class DebugPageTest : public GLTest {
protected:
    DebugPageTest() : xdg("XDG_DATA_HOME", home.path().string()), window(registry, components) {}

    TempFolder home;
    ConfigSupport::ScopedEnv xdg;
    Util::Config settings;
    Util::ObjectRegistry registry;
    Games::Components::ComponentList components;
    // Built without a world or a display: the page under test is the only one that matters.
    Graphics::GUI::Interfaces::Debug::Interface window;
};

// The world of the one switch to the play mode a page asked for; null (and a
// failure) when it asked for none or another.
inline std::shared_ptr<Simulation::Worlds::World> switchedWorld(const SandboxSupport::RecordingController& runner) {
    EXPECT_EQ(runner.requests.size(), 1u);
    if (runner.requests.empty())
        return nullptr;
    const auto& request = runner.requests.back();
    EXPECT_EQ(request.kind, Games::Controller::requestSwitch);
    EXPECT_EQ(request.value.name, "default");
    EXPECT_EQ(request.value.duration.milliseconds, 0.0);
    auto data = std::dynamic_pointer_cast<Games::Components::GameData>(request.value.sharedData);
    EXPECT_TRUE(data && data->world && *data->world);
    return data && data->world ? *data->world : nullptr;
}

} // namespace DebugPages
