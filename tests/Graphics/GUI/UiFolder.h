#pragma once

#include "Graphics/GUI/DHNoesis/Localisation.h"
#include "Graphics/GUI/DHNoesis/Manager.h"
#include "Support/TempFolder.h"
#include "Util/ConfigSupport.h"

#include <filesystem>
#include <memory>

// The kit set up over the game's UI folder, with its languages loaded under
// settings of the test's own (a user folder of its own), as the game starts.
class UiFolder {
public:
    static std::filesystem::path assets() { return std::filesystem::path(DURNHOLT_SOURCE_ASSETS) / "ui"; }

    explicit UiFolder(const std::filesystem::path& root = assets()) : xdg("XDG_DATA_HOME", home.path().string()) {
        config = std::make_unique<Util::Config>();
        Graphics::GUI::DHNoesis::Manager::initialise(root, *config);
    }
    ~UiFolder() {
        Graphics::GUI::DHNoesis::Localisation::instance().clear();
        Graphics::GUI::DHNoesis::Manager::shutdownKit();
    }

    TempFolder home;
    ConfigSupport::ScopedEnv xdg;
    std::unique_ptr<Util::Config> config;
};
