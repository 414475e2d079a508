#pragma once

#include "Platform/Kit/Window.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <memory>

// One small kit window (and its GL context) shared by a suite's tests; they
// skip without an X display (run under xvfb-run).
class KitWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!std::getenv("DISPLAY"))
            return;
        home = std::make_unique<TempFolder>();
        setenv("XDG_DATA_HOME", home->path().c_str(), 1);
        SDL_Init(SDL_INIT_VIDEO);
        Kit::WindowFormat format;
        format.size = {400, 300};
        format.title = "kit window test";
        format.renderer = std::make_shared<Kit::RendererGl>();
        appWindow = std::make_shared<Kit::Window>(format);
    }
    static void TearDownTestSuite() {
        appWindow.reset();
        if (std::getenv("DISPLAY"))
            SDL_Quit();
        home.reset();
    }
    void SetUp() override {
        if (!appWindow)
            GTEST_SKIP() << "no X display (run under xvfb-run)";
        appWindow->makeCurrent();
    }

    static inline std::unique_ptr<TempFolder> home;
    static inline Kit::WindowRef appWindow;
};
