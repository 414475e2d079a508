// The graphics settings a first start chooses from the renderer's name, and
// what a later start does with them: the settings files in a user folder of
// the test's own.
#include "Display/FirstStartDefaults.h"
#include "Support/TempFolder.h"
#include "Util/Config.h"
#include "Util/ConfigSupport.h"

#include <gtest/gtest.h>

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

// Every distance a first start stores is where the View distance row puts
// it, so moving the row moves them all, the trees' cards included, within
// what their own rows show.
TEST_F(FirstStart, TheDefaultsAreAPointOnTheViewDistanceRow) {
    for (const char* renderer : {software, hardware}) {
        SCOPED_TRACE(renderer);
        std::filesystem::remove(Util::Config::performanceSettingsPath());
        const auto config = start(renderer);
        const Util::PerformanceSettings& chosen = config->performanceSettings;
        Util::PerformanceSettings row;
        row.singleConfig = Display::graphicsDefaultsFor(renderer).renderDistance;
        row.recompute();
        EXPECT_FALSE(chosen.advancedConfig);
        EXPECT_EQ(chosen.singleConfig, row.singleConfig);
        for (const auto field :
             {&Util::PerformanceSettings::biomeTreeBillboardBoundary,
              &Util::PerformanceSettings::biomeTreeModelBillboardBoundary, &Util::PerformanceSettings::grassBoundary,
              &Util::PerformanceSettings::biomeShrubBillboardBoundary,
              &Util::PerformanceSettings::biomeShrubModelBillboardBoundary}) {
            EXPECT_EQ((chosen.*field).centre, (row.*field).centre);
            EXPECT_GE((chosen.*field).centre, (chosen.*field).minimum);
            EXPECT_LE((chosen.*field).centre, (chosen.*field).maximum);
        }
        // Stored so, and read back so by the next start.
        const auto read = Util::PerformanceSettings::read(Util::Config::performanceSettingsPath());
        EXPECT_FALSE(read.advancedConfig);
        EXPECT_EQ(read.biomeTreeBillboardBoundary.start, chosen.biomeTreeBillboardBoundary.start);
    }
}

// Earlier first starts on a software renderer stored the trees' cards on
// their own, past the Tree distance row's end, where the View distance row
// could not move them. The next start puts the record on the row, keeping
// what else it held; a record a player set on its own rows stays.
TEST_F(FirstStart, TheTreesReachEarlierStartsStoredPastTheirRowIsPutOnTheViewDistanceRow) {
    const struct {
        const char* name;
        float treesCentre;
        bool replaced;
    } cases[] = {
        {"as earlier first starts stored it", 1488.0f, true},
        {"the player's own, at the row's end", 1024.0f, false},
        {"the player's own, nearer", 500.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Util::PerformanceSettings stored;
        stored.singleConfig = 0.25f;
        stored.recompute();
        stored.advancedConfig = true;
        stored.biomeTreeBillboardBoundary.centre = c.treesCentre;
        stored.globalTreeDensity = 0.7f;
        stored.billboardNumberOfViews = 2;
        stored.recompute();
        stored.write(Util::Config::performanceSettingsPath());

        const auto config = start(software);
        const Util::PerformanceSettings& now = config->performanceSettings;
        EXPECT_EQ(now.advancedConfig, !c.replaced);
        EXPECT_EQ(now.singleConfig, c.replaced ? Display::graphicsDefaultsFor(software).renderDistance : 0.25f);
        EXPECT_EQ(now.biomeTreeBillboardBoundary.centre,
                  c.replaced ? Display::performanceSettingsFor(Display::graphicsDefaultsFor(software))
                                   .biomeTreeBillboardBoundary.centre
                             : c.treesCentre);
        EXPECT_EQ(now.globalTreeDensity, 0.7f);
        EXPECT_EQ(now.billboardNumberOfViews, 2);
        const auto read = Util::PerformanceSettings::read(Util::Config::performanceSettingsPath());
        EXPECT_EQ(read.advancedConfig, now.advancedConfig);
        EXPECT_EQ(read.biomeTreeBillboardBoundary.centre, now.biomeTreeBillboardBoundary.centre);
    }
}

} // namespace
