#pragma once

// What the sandbox tests share: a controller that only records what it is
// asked, a user folder of the test's own, and the headless context.
#include "Games/Controller.h"
#include "Support/GLTest.h"
#include "Support/TempFolder.h"
#include "Graphics/GUI/DHNoesis/Localisation.h"
#include "Graphics/GUI/DHNoesis/Providers.h"
#include "Platform/Xaml/GUI.h"
#include "Util/Assert.h"
#include "Util/Config.h"
#include "Util/ConfigSupport.h"

#include <vector>

namespace SandboxSupport {

// Whether a soft check with this text has failed in this process.
inline bool assertReported(const std::string& text) {
    for (const auto& seen : Util::reportedAssertTexts())
        if (seen.rfind(text + " ", 0) == 0)
            return true;
    return false;
}

// The game's own dictionary, once per process.
inline void loadEnglish() {
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    const std::filesystem::path ui = std::filesystem::path(DURNHOLT_SOURCE_ASSETS) / "ui";
    Xaml::GUI::SetXamlProvider(Xaml::MakePtr<Graphics::GUI::DHNoesis::DHXamlProvider>(ui));
    static Util::Config settings;
    Graphics::GUI::DHNoesis::Localisation::instance().load(ui / "localisation", settings);
}

class RecordingController : public Games::Controller {
public:
    void request(int kind, Games::SwitchRequest value) override { requests.push_back({kind, std::move(value)}); }
    void addPostDrawHook(std::shared_ptr<Games::PostDrawHook>) override {}
    void setFrameRate(float) override {}
    std::filesystem::path requestScreenshot() override { return {}; }

    struct Request {
        int kind;
        Games::SwitchRequest value;
    };
    std::vector<Request> requests;
};

class SandboxTest : public GLTest {
protected:
    SandboxTest() : xdg("XDG_DATA_HOME", home.path().string()) { registry.add<Games::Controller>(&controller); }

    TempFolder home;
    ConfigSupport::ScopedEnv xdg;
    RecordingController controller;
    Util::ObjectRegistry registry;
};

} // namespace SandboxSupport
