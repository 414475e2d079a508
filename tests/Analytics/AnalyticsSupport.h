#pragma once

#include "Platform/Steam/Client.h"
#include "Support/TempFolder.h"
#include "Util/Config.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

// A configuration over a user folder of its own, and the Steam stand-in
// back to "no client" afterwards.
class AnalyticsTest : public ::testing::Test {
protected:
    AnalyticsTest() {
        if (const char* old = std::getenv("XDG_DATA_HOME"))
            previousDataHome = old;
        setenv("XDG_DATA_HOME", home.path().c_str(), 1);
        config = std::make_unique<Util::Config>();
    }

    ~AnalyticsTest() override {
        config.reset();
        if (previousDataHome)
            setenv("XDG_DATA_HOME", previousDataHome->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        Steam::TestHook::pretendNoClient();
    }

    // As if the player deleted their settings between two runs.
    void deleteConfig() {
        config.reset();
        std::filesystem::remove(home / "Durnholt 2" / "config.json");
        config = std::make_unique<Util::Config>();
    }

    // As if the game started again over the same settings.
    void reopenConfig() {
        config.reset();
        config = std::make_unique<Util::Config>();
    }

    TempFolder home;
    std::optional<std::string> previousDataHome;
    std::unique_ptr<Util::Config> config;
};
