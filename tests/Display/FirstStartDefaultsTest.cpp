// The graphics settings a first start chooses from the renderer's name, and
// what a later start does with them: the settings files in a user folder of
// the test's own.
#include "Display/FirstStartDefaults.h"
#include "Support/TempFolder.h"
#include "Util/Config.h"
#include "Util/ConfigSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

namespace {

const char* const software = "llvmpipe (LLVM 15.0.6, 256 bits)";
const char* const hardware = "NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2";

TEST(FirstStartDefaults, TheRenderersNameChoosesEveryLighterDefaultTogether) {
    const Display::GraphicsDefaults lighter = Display::graphicsDefaultsFor(software);
    const Display::GraphicsDefaults full;
    const struct {
        const char* renderer;
        bool onProcessor;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa X11 swrast", true},
        {"Gallium 0.4 on SWR", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
        {"AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
        // No name read (no context yet): as a hardware renderer.
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.renderer);
        EXPECT_EQ(Display::shadesOnProcessor(c.renderer), c.onProcessor);
        const Display::GraphicsDefaults chosen = Display::graphicsDefaultsFor(c.renderer);
        const Display::GraphicsDefaults& expected = c.onProcessor ? lighter : full;
        EXPECT_EQ(chosen.antialiasing, expected.antialiasing);
        EXPECT_EQ(chosen.renderDistance, expected.renderDistance);
    }
    // A hardware renderer keeps the record's own defaults.
    const Util::PerformanceSettings record;
    EXPECT_TRUE(full.antialiasing);
    EXPECT_EQ(full.renderDistance, record.singleConfig);
    // The lighter ones are lighter in each setting, and within what the
    // settings page can show.
    EXPECT_FALSE(lighter.antialiasing);
    EXPECT_LT(lighter.renderDistance, full.renderDistance);
    EXPECT_GE(lighter.renderDistance, 0.0f);
}

class FirstStart : public ::testing::Test {
protected:
    FirstStart() : xdg("XDG_DATA_HOME", home.path().string()) {}

    // A start of the game: the settings read from the user folder, then the
    // first-start choice for the renderer.
    std::unique_ptr<Util::Config> start(const char* renderer) {
        auto config = std::make_unique<Util::Config>();
        Display::chooseFirstStartDefaults(*config, renderer);
        return config;
    }

    TempFolder home;
    ConfigSupport::ScopedEnv xdg;
};

TEST_F(FirstStart, TheChoiceIsStoredOnceAndAPlayersChoiceIsNeverOverwritten) {
    const Display::GraphicsDefaults lighter = Display::graphicsDefaultsFor(software);
    const Display::GraphicsDefaults full = Display::graphicsDefaultsFor(hardware);
    const struct {
        const char* name;
        const char* firstRenderer;
        const char* laterRenderer;
        // What the player set between the starts, if anything.
        bool playerChanges;
    } cases[] = {
        {"software, then the same", software, software, false},
        {"software, then a graphics card", software, hardware, false},
        {"graphics card, then software", hardware, software, false},
        {"software, the player raises everything", software, software, true},
        {"graphics card, the player lowers everything", hardware, software, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(Util::Config::configPath());
        std::filesystem::remove(Util::Config::performanceSettingsPath());
        const Display::GraphicsDefaults first = Display::graphicsDefaultsFor(c.firstRenderer);
        Display::GraphicsDefaults kept = first;
        float keptDensity = Util::PerformanceSettings().globalTreeDensity;
        Util::PerformanceSettings stored;
        {
            auto config = start(c.firstRenderer);
            EXPECT_EQ(config->getBool("antialiasing", !first.antialiasing), first.antialiasing);
            EXPECT_EQ(config->performanceSettings.singleConfig, first.renderDistance);
            EXPECT_EQ(config->performanceSettings.globalTreeDensity, Util::PerformanceSettings().globalTreeDensity);
            ASSERT_TRUE(std::filesystem::exists(Util::Config::performanceSettingsPath()));
            if (c.playerChanges) {
                // As the settings page writes them.
                kept = first.antialiasing ? lighter : full;
                kept.renderDistance = first.renderDistance < 0.5f ? 1.0f : 0.0f;
                config->setBool("antialiasing", kept.antialiasing);
                Util::PerformanceSettings record = config->performanceSettings;
                record.singleConfig = kept.renderDistance;
                keptDensity = 0.6f;
                record.globalTreeDensity = keptDensity;
                config->setPerformanceSettings(record, true);
            }
            stored = config->performanceSettings;
        }
        auto later = start(c.laterRenderer);
        EXPECT_EQ(later->getBool("antialiasing", !kept.antialiasing), kept.antialiasing);
        EXPECT_EQ(later->performanceSettings.singleConfig, kept.renderDistance);
        EXPECT_EQ(later->performanceSettings.globalTreeDensity, keptDensity);
        // The distances as they were stored, not chosen again.
        EXPECT_EQ(later->performanceSettings.advancedConfig, stored.advancedConfig);
        EXPECT_EQ(later->performanceSettings.biomeTreeBillboardBoundary.centre,
                  stored.biomeTreeBillboardBoundary.centre);
        EXPECT_EQ(later->performanceSettings.grassBoundary.centre, stored.grassBoundary.centre);
        if (!c.playerChanges) {
            EXPECT_EQ(later->performanceSettings.biomeTreeBillboardBoundary.start,
                      Display::performanceSettingsFor(first).biomeTreeBillboardBoundary.start);
        }
    }
}

// From an eye 200 units over level land, looking down at 45 degrees under a
// 60 degree view, the ground at the window's top edge: 200 / sin(15 degrees).
const float playViewFarEdge = 200.0f / std::sin(15.0f * 3.14159265f / 180.0f);

TEST_F(FirstStart, ASoftwareRendererKeepsTheForestsInSightToThePlayViewsFarEdgeAndTheRestNear) {
    const struct {
        const char* renderer;
        bool treesOnTheirOwn;
    } cases[] = {{software, true}, {hardware, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.renderer);
        std::filesystem::remove(Util::Config::performanceSettingsPath());
        const auto config = start(c.renderer);
        const Util::PerformanceSettings& chosen = config->performanceSettings;
        // Everything but the trees' billboards as the render distance sets it.
        Util::PerformanceSettings single;
        single.singleConfig = Display::graphicsDefaultsFor(c.renderer).renderDistance;
        single.recompute();
        EXPECT_EQ(chosen.singleConfig, single.singleConfig);
        EXPECT_EQ(chosen.advancedConfig, c.treesOnTheirOwn);
        for (const auto field :
             {&Util::PerformanceSettings::biomeTreeModelBillboardBoundary, &Util::PerformanceSettings::grassBoundary,
              &Util::PerformanceSettings::biomeShrubBillboardBoundary,
              &Util::PerformanceSettings::biomeShrubModelBillboardBoundary})
            EXPECT_EQ((chosen.*field).start, (single.*field).start);
        EXPECT_GE(chosen.biomeTreeBillboardBoundary.start, c.treesOnTheirOwn ? playViewFarEdge : 0.0f);
        if (!c.treesOnTheirOwn) {
            EXPECT_EQ(chosen.biomeTreeBillboardBoundary.start, single.biomeTreeBillboardBoundary.start);
        }
        // Stored so, and read back so by the next start.
        const auto read = Util::PerformanceSettings::read(Util::Config::performanceSettingsPath());
        EXPECT_EQ(read.advancedConfig, chosen.advancedConfig);
        EXPECT_EQ(read.biomeTreeBillboardBoundary.start, chosen.biomeTreeBillboardBoundary.start);
    }
}

} // namespace
