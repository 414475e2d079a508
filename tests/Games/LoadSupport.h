#pragma once

// What the save and load tests share: a controller that records the switches
// asked of it, a user folder of the test's own with the English texts loaded,
// and save files written from sample records (with or without a thumbnail).
#include "Games/Components/Serialisation/SceneSource.h"
#include "Games/Controller.h"
#include "Graphics/GUI/DHNoesis/Localisation.h"
#include "Graphics/GUI/DHNoesis/Providers.h"
#include "Platform/Xaml/GUI.h"
#include "Simulation/Worlds/Serialisation/SaveFile.h"
#include "Simulation/Worlds/Serialisation/SaveSupport.h"
#include "Support/TempFolder.h"
#include "Util/Config.h"
#include "Util/ConfigSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace LoadSupport {

class RecordingController : public Games::Controller {
public:
    void request(int kind, Games::SwitchRequest request) override {
        kinds.push_back(kind);
        requests.push_back(std::move(request));
    }
    void addPostDrawHook(std::shared_ptr<Games::PostDrawHook>) override {}
    void setFrameRate(float) override {}
    std::filesystem::path requestScreenshot() override { return {}; }

    std::vector<int> kinds;
    std::vector<Games::SwitchRequest> requests;
};

// A scene of one colour, as a display would draw it.
class FlatScene : public Games::Components::Serialisation::SceneSource {
public:
    explicit FlatScene(glm::vec3 colour = {0.8f, 0.15f, 0.15f}, glm::ivec2 view = {160, 90})
        : colour(colour), view(view) {}
    glm::ivec2 viewSize() const override { return view; }
    Kit::Surface8u draw(glm::ivec2 size) override {
        Kit::Surface8u surface(size.x, size.y, false);
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x) {
                uint8_t* p = surface.getData(x, y);
                for (int c = 0; c < 3; ++c)
                    p[c] = static_cast<uint8_t>(colour[c] * 255);
            }
        return surface;
    }

    glm::vec3 colour;
    glm::ivec2 view;
};

// A save of a sample record at `path`, with a thumbnail when asked.
inline void writeSave(const std::filesystem::path& path, glm::ivec2 size = {7, 5}, bool thumbnail = false) {
    auto file = Simulation::Worlds::Serialisation::SaveFile::setData(SaveSupport::sampleRecord(size));
    if (thumbnail) {
        FlatScene scene;
        Simulation::Worlds::Serialisation::captureThumbnail(file.extra, &scene);
    }
    file.path = path;
    file.write();
}

// A user folder of its own (saves, exports, config.json) and the game's
// English texts.
class UserFolder {
public:
    UserFolder() : xdg("XDG_DATA_HOME", home.path().string()) { openSettings(); }
    ~UserFolder() { closeSettings(); }

    // A run's settings store, with the languages read through it. One store
    // at a time: two would write config.json over each other.
    void openSettings() {
        config = std::make_unique<Util::Config>();
        Xaml::GUI::SetXamlProvider(Xaml::MakePtr<Graphics::GUI::DHNoesis::DHXamlProvider>(Util::Config::guiPath()));
        Graphics::GUI::DHNoesis::Localisation::instance().clear();
        Graphics::GUI::DHNoesis::Localisation::instance().load(Util::Config::localisationPath(), *config);
    }
    // Ends the run's store, which writes config.json a last time.
    void closeSettings() {
        Graphics::GUI::DHNoesis::Localisation::instance().clear();
        config.reset();
    }

    std::filesystem::path saves() const { return Util::Config::savesPath(); }
    std::filesystem::path configFile() const { return home / "Durnholt 2" / "config.json"; }
    static std::string translate(const std::string& key) {
        return Graphics::GUI::DHNoesis::Localisation::instance().translate(key);
    }

    TempFolder home;
    ConfigSupport::ScopedEnv xdg;
    std::unique_ptr<Util::Config> config;
};

} // namespace LoadSupport
