// Leaving a game gives its memory back. The real menu, sandbox page, campaign
// screen and play mode under xvfb: a new Tiny map, a sample world (once
// with a zoomable image exported from the sidebar) and a campaign scenario
// are played and left in turn, through the pages and the pause menu as the
// player does, and at the menu after each game the process's resident size,
// the allocator's bytes in use and the GL driver's count of live textures are
// read. Screenshots: build/screenshots/memory_*.png. Needs an X display
// (xvfb-run).
#include "GameModesHarness.h"

#include "Display/Manager.h"
#include "Games/Campaign.h"
#include "Games/Components/CampaignData/Component.h"
#include "Games/Components/GameUI/Component.h"
#include "Games/Components/GameUI/GameGUIView.h"
#include "Games/Components/GameUI/Toolbar.h"
#include "Games/Components/PauseMenu/Component.h"
#include "Games/Components/Serialisation/Image/Exporter.h"
#include "Games/Components/Serialisation/Manager.h"
#include "Games/Components/Sandbox/Component.h"
#include "Games/Default.h"
#include "Games/Sandbox.h"
#include "Simulation/Biomes/ImagePreload.h"
#include "Simulation/Biomes/Manager.h"
#include "Simulation/Worlds/Serialisation/SaveFile.h"
#include "Simulation/Worlds/World.h"
#include "Support/PeakMemory.h"
#include "Support/WaitUntil.h"
#include "Util/Config.h"

#include <epoxy/gl.h>

#include <malloc.h>

#include <algorithm>
#include <cinttypes>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using CampaignFiles::keeper;
using CampaignFiles::TestCampaign;
using GameModes::makeCampaign;
using TestSupport::allocatedBytes;

using namespace MenuTest;

// Memory that a game left behind shows at the menu.
struct AtTheMenu {
    uint64_t residentBytes = 0;
    // Bytes the allocator has handed out: the driver's memory on a driver
    // without a GPU among them, without the pages it keeps free.
    uint64_t allocatedBytes = 0;
    int liveTextures = 0;
};

// What the menu may hold, by either measure; none where not given.
struct Ceiling {
    std::optional<uint64_t> resident;
    std::optional<uint64_t> allocated;
};

// One live texture as the driver describes it.
struct LiveTexture {
    GLuint name = 0;
    uint64_t bytes = 0;
    glm::ivec3 size{0};
    std::string label;
};

// The bytes a level takes, from the bits of its components and its samples;
// a compressed level says its own size.
uint64_t levelBytes(GLuint name, GLint level) {
    GLint width = 0, height = 0, depth = 0, samples = 0, compressed = 0;
    glGetTextureLevelParameteriv(name, level, GL_TEXTURE_WIDTH, &width);
    glGetTextureLevelParameteriv(name, level, GL_TEXTURE_HEIGHT, &height);
    glGetTextureLevelParameteriv(name, level, GL_TEXTURE_DEPTH, &depth);
    glGetTextureLevelParameteriv(name, level, GL_TEXTURE_SAMPLES, &samples);
    glGetTextureLevelParameteriv(name, level, GL_TEXTURE_COMPRESSED, &compressed);
    if (width <= 0)
        return 0;
    if (compressed) {
        GLint size = 0;
        glGetTextureLevelParameteriv(name, level, GL_TEXTURE_COMPRESSED_IMAGE_SIZE, &size);
        return uint64_t(size);
    }
    GLint bits = 0;
    for (GLenum component : {GL_TEXTURE_RED_SIZE, GL_TEXTURE_GREEN_SIZE, GL_TEXTURE_BLUE_SIZE, GL_TEXTURE_ALPHA_SIZE,
                             GL_TEXTURE_DEPTH_SIZE, GL_TEXTURE_STENCIL_SIZE}) {
        GLint size = 0;
        glGetTextureLevelParameteriv(name, level, component, &size);
        bits += size;
    }
    return uint64_t(width) * uint64_t(std::max(height, 1)) * uint64_t(std::max(depth, 1)) *
           uint64_t(std::max(samples, 1)) * uint64_t(bits) / 8;
}

// Every texture name the driver holds now, with its levels' sizes. Names are
// handed out from the lowest free one or counting up, so a span well past a
// fresh name covers them all. A name made but never bound has no storage.
std::vector<LiveTexture> liveTextures() {
    GLuint fresh = 0;
    glGenTextures(1, &fresh);
    glDeleteTextures(1, &fresh);
    std::vector<LiveTexture> live;
    for (GLuint name = 1; name < fresh + 65536; ++name) {
        if (glIsTexture(name) != GL_TRUE)
            continue;
        LiveTexture texture{name, 0, glm::ivec3(0), {}};
        GLint target = 0;
        glGetTextureParameteriv(name, GL_TEXTURE_TARGET, &target);
        if (target != 0) {
            glGetTextureLevelParameteriv(name, 0, GL_TEXTURE_WIDTH, &texture.size.x);
            glGetTextureLevelParameteriv(name, 0, GL_TEXTURE_HEIGHT, &texture.size.y);
            glGetTextureLevelParameteriv(name, 0, GL_TEXTURE_DEPTH, &texture.size.z);
        }
        for (GLint level = 0; target != 0 && level < 16; ++level)
            texture.bytes += levelBytes(name, level);
        char label[128] = {};
        GLsizei length = 0;
        glGetObjectLabel(GL_TEXTURE, name, sizeof label, &length, label);
        texture.label.assign(label, size_t(length));
        live.push_back(std::move(texture));
    }
    // Asking about a name without storage may leave an error behind.
    while (glGetError() != GL_NO_ERROR) {
    }
    return live;
}

// The buffers' sizes: vertex, index and storage buffers also live in the
// process on a driver without a GPU.
uint64_t liveBufferBytes() {
    GLuint fresh = 0;
    glGenBuffers(1, &fresh);
    glDeleteBuffers(1, &fresh);
    uint64_t bytes = 0;
    for (GLuint name = 1; name < fresh + 65536; ++name) {
        if (glIsBuffer(name) != GL_TRUE)
            continue;
        GLint64 size = 0;
        glGetNamedBufferParameteri64v(name, GL_BUFFER_SIZE, &size);
        bytes += uint64_t(std::max<GLint64>(size, 0));
    }
    while (glGetError() != GL_NO_ERROR) {
    }
    return bytes;
}

// A line of /proc/self/smaps_rollup ("Anonymous:"), in bytes.
uint64_t rollup(const char* field) {
    std::ifstream in("/proc/self/smaps_rollup");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0)
            return std::strtoull(line.c_str() + key.size(), nullptr, 10) << 10;
    return 0;
}

// Where the resident memory is, for the record: the malloc heap (in use and
// free but kept), the driver's textures and buffers, the anonymous and file
// pages, and the largest textures by their labels.
void printBreakdown(const std::vector<LiveTexture>& textures) {
    const struct mallinfo2 heap = mallinfo2();
    uint64_t textureBytes = 0;
    for (const auto& texture : textures)
        textureBytes += texture.bytes;
    std::printf("  anonymous %" PRIu64 " MB, file %" PRIu64 " MB; malloc in use %zu MB (mapped %zu MB), free kept "
                "%zu MB; textures %" PRIu64 " MB, buffers %" PRIu64 " MB\n",
                rollup("Anonymous") >> 20, (rollup("Rss") - rollup("Anonymous")) >> 20, heap.uordblks >> 20,
                heap.hblkhd >> 20, heap.fordblks >> 20, textureBytes >> 20, liveBufferBytes() >> 20);
    std::vector<LiveTexture> largest = textures;
    std::sort(largest.begin(), largest.end(), [](const auto& a, const auto& b) { return a.bytes > b.bytes; });
    for (size_t i = 0; i < largest.size() && i < 6 && largest[i].bytes >= (1u << 20); ++i)
        std::printf("  texture %u %dx%dx%d %s: %" PRIu64 " MB\n", largest[i].name, largest[i].size.x,
                    largest[i].size.y, largest[i].size.z, largest[i].label.c_str(), largest[i].bytes >> 20);
}

class MemoryHarness : public GameModes::ModesHarness {
public:
    std::weak_ptr<Simulation::Worlds::World> lastWorld;
    std::weak_ptr<Display::Manager> lastDisplay;
    // The most the process held while an export drew, read each frame.
    uint64_t exportPeak = 0;

    // The play mode until its land is drawn and its objects are out, then a
    // picture of it.
    bool playAWhile(const std::string& shot) {
        auto* play = front<Games::Default>();
        RUNNER_CHECK(play != nullptr);
        if (!play)
            return false;
        for (int frame = 0; frame < 240 && (frame < 20 || !play->getDisplay()->allVisibleLayersReady()); ++frame)
            frames(1);
        frames(10);
        screenshot(shot);
        lastWorld = play->getWorld();
        lastDisplay = play->getDisplay();
        return true;
    }

    // `ceiling` is what the menu may hold: the reading waits (frames drawn
    // meanwhile) until the left game's last jobs on other threads have ended
    // and given back what they held, which on a loaded machine takes longer
    // than any fixed count of frames. Memory that never comes back stays over
    // it and the reading says so. Nothing is handed back to the driver here:
    // the reading is of the menu as the player is left with it, what the
    // game's own leaving gave back and no more.
    AtTheMenu atTheMenu(const std::string& shot, const Ceiling& ceiling = {}) {
        if (front<TestCampaign>()) {
            pressEscape();
            frames(2);
        }
        RUNNER_CHECK(front<Games::Startup>() != nullptr);
        RUNNER_CHECK(getGames().size() == 1);
        // Long enough for the left game's threads and pending loads to end.
        settle();
        frames(20);
        // A game left before its plants were drawn may leave an atlas
        // decoding; its pixels go when that ends.
        RUNNER_CHECK(waitUntil([] { return Simulation::Biomes::ImagePreload::idle(); }));
        screenshot(shot);
        // The left game's world and display are gone, not merely idle.
        RUNNER_CHECK(lastWorld.expired());
        RUNNER_CHECK(lastDisplay.expired());
        // Only play draws plants: their atlases are not the menu's to hold.
        if (const auto biomes = Simulation::Biomes::Manager::loaded())
            RUNNER_CHECK(!biomes->plantAtlasesLoaded());
        int waited = 0;
        const auto under = [&] {
            return (!ceiling.resident || TestSupport::detail::residentBytes() <= *ceiling.resident) &&
                   (!ceiling.allocated || allocatedBytes() <= *ceiling.allocated);
        };
        if (ceiling.resident || ceiling.allocated)
            waitUntil(
                [&] {
                    ++waited;
                    frames(1);
                    return under();
                },
                std::chrono::seconds(120));
        AtTheMenu reading;
        reading.residentBytes = TestSupport::detail::residentBytes();
        reading.allocatedBytes = allocatedBytes();
        const auto textures = liveTextures();
        reading.liveTextures = int(textures.size());
        // On standard output, which the death test passes through: the
        // figures are wanted when the test passes too.
        std::printf("at the menu (%s): %" PRIu64 " MB resident, %d textures, after %d frames' wait\n", shot.c_str(),
                    reading.residentBytes >> 20, reading.liveTextures, waited);
        printBreakdown(textures);
        std::fflush(stdout);
        return reading;
    }

    // A new map of the smallest size from the sandbox page.
    void playNewTinyMap(const std::string& shot) {
        openSandbox();
        startTinyMap();
        playAWhile(shot);
        leavePlay();
    }

    // A zoomable image of the world in play, from the sidebar's export menu
    // to the progress panel's Done. The world holds still while it draws.
    void exportImage(const std::string& shot) {
        using Games::Components::GameUI::SidebarButton;
        using Games::Components::GameUI::Toolbar;
        open({SidebarButton::EXPORT, SidebarButton::EXPORT_IMAGE});
        RUNNER_CHECK(saves().getScreen() == Saves::Screen::Image);
        click(centreOf(element(saves().savePage(), "ImageExportButton")));
        frames(2);
        RUNNER_CHECK(saves().getExportMode() == Saves::ExportMode::MainThread);
        auto& world = *front<Games::Default>()->getWorld();
        auto& toolbar = *hud().getView()->getData().getToolbar();
        const double day = world.config.time.gameTime.days;
        RUNNER_CHECK(world.isPaused());
        RUNNER_CHECK(toolbar.getPauseReason() == Toolbar::PauseReason::Export);
        for (int frame = 0; frame < 20000 && saves().getExportMode() != Saves::ExportMode::None; ++frame) {
            frames(1);
            exportPeak = std::max(exportPeak, TestSupport::detail::residentBytes());
        }
        RUNNER_CHECK(saves().getExportMode() == Saves::ExportMode::None);
        RUNNER_CHECK(world.config.time.gameTime.days == day);
        frames(2);
        screenshot(shot);
        click(centreOf(element(saves().savePage(), "ExportFinishButton")));
        frames(2);
        RUNNER_CHECK(saves().getScreen() == Saves::Screen::None);
    }

    // The sample world named `stem` from the sandbox page's samples tab, with
    // a zoomable image exported from it when `exportShot` names its picture.
    void playSample(const std::string& stem, const std::string& shot, const std::string& exportShot = "") {
        openSandbox();
        click(listEntry(&sandbox(), "Tabs", 0));
        frames(3);
        auto& samples = *sandbox().getData().getSampleData();
        int found = -1;
        for (int i = 0; i < samples.getSavefiles()->Count(); ++i)
            if (samples.getSavefiles()->Get(i)->getPath().stem() == stem)
                found = i;
        RUNNER_CHECK(found >= 0);
        click(listEntry(&sandbox(), "SampleList", found));
        frames(2);
        click(sandboxElement("SampleLoad"));
        frames(1);
        playAWhile(shot);
        if (!exportShot.empty())
            exportImage(exportShot);
        leavePlay();
    }

    // The campaign's mission from the menu's campaign screen; leaving it
    // returns to that screen.
    void playScenario(const std::string& shot) {
        auto* campaign = openCampaign();
        if (!campaign)
            return;
        click(centreOf(campaign->getScreen()->getPage().page->FindName<Xaml::FrameworkElement>("StartMission")));
        frames(1);
        if (auto* play = front<Games::Default>())
            RUNNER_CHECK(play->getIsScenario());
        playAWhile(shot);
        leavePlay();
        RUNNER_CHECK(front<TestCampaign>() != nullptr);
    }
};

class MemoryRelease : public RunnerTest {};

// The first game leaves what lasts the whole session (compiled shaders, the
// UI's glyphs and images, the models); every game after it must leave
// nothing more. The margin covers the allocator's and the driver's own
// bookkeeping and the programs a later kind of game builds for the first
// time (a sample's layers, a scenario's buildings): readings after the same
// games vary by up to about 45 MB from run to run, against the 100 MB the
// first game keeps for the session. The plant atlases (half a gigabyte) are
// play's alone and never among what the menu holds.
constexpr uint64_t residentMargin = 48ull << 20;
// The menu before any game, with the biome manager made and every program
// built: about 265 MB here, of which 64 MB are the developer windows' font
// atlas and some 50 MB what the driver keeps of the programs.
constexpr uint64_t menuAtStart = 330ull << 20;
constexpr int textureMargin = 4;
// What the first game leaves allocated for the session (the programs, models
// and glyphs play made): about 18 MB here once its threads have ended. The
// frames the driver still holds when a game is left keep what they drew
// with, some 25 MB more at this window's size, and its last compute pass
// keeps the stores it wrote (5 to 14 MB), until the game hands them back as
// it leaves: the menu runs no compute pass and its light frames never take
// those slots, so a menu still holding them stays over this however long
// the reading waits.
constexpr uint64_t firstGameAllocates = 26ull << 20;

TEST_F(MemoryRelease, TheMenuAfterEachGameHoldsNoMoreThanAfterTheFirst) {
    if (!TestSupport::peakMemoryMeaningful)
        GTEST_SKIP() << "resident sizes mean nothing under a sanitizer";
    EXPECT_EXIT(
        {
            Harness::scenario = [this](Harness& base) {
                auto& runner = static_cast<MemoryHarness&>(base);
                makeCampaign(home);
                // As the game starts: the biome manager made at the menu
                // from the images decoded since start-up.
                Simulation::Biomes::preloadBiomeImages();
                RUNNER_CHECK(waitUntil([] { return Simulation::Biomes::ImagePreload::finished(); }));
                runner.settle();
                RUNNER_CHECK(Simulation::Biomes::Manager::loaded() != nullptr);
                const AtTheMenu start = runner.atTheMenu("memory_menu_0.png");
                RUNNER_CHECK(start.residentBytes <= menuAtStart);
                runner.playNewTinyMap("memory_tiny_map.png");
                const uint64_t firstCeiling = start.allocatedBytes + firstGameAllocates;
                const AtTheMenu first = runner.atTheMenu("memory_menu_1.png", {std::nullopt, firstCeiling});
                RUNNER_CHECK(first.allocatedBytes <= firstCeiling);
                Ceiling ceiling;
                ceiling.resident = first.residentBytes + residentMargin;
                runner.playSample("test_world", "memory_sample.png");
                const AtTheMenu second = runner.atTheMenu("memory_menu_2.png", ceiling);
                runner.playScenario("memory_scenario.png");
                const AtTheMenu third = runner.atTheMenu("memory_menu_3.png", ceiling);
                runner.playNewTinyMap("memory_tiny_map_again.png");
                const AtTheMenu fourth = runner.atTheMenu("memory_menu_4.png", ceiling);
                // A render of 4096 a side holds about a gigabyte while the
                // export draws; all of it goes back.
                Games::Components::Serialisation::Image::Exporter::largestRenderSize = 4096;
                runner.playSample("island", "memory_sample_exported.png", "memory_export_done.png");
                const AtTheMenu fifth = runner.atTheMenu("memory_menu_5.png", ceiling);
                for (const AtTheMenu* later : {&second, &third, &fourth, &fifth}) {
                    RUNNER_CHECK(later->residentBytes <= *ceiling.resident);
                    RUNNER_CHECK(later->liveTextures <= first.liveTextures + textureMargin);
                }
                keeper().reset();
            };
            // Every program built before the menu, as the game does: what
            // the driver keeps of them is part of what the menu holds.
            Harness::precompilePrograms = true;
            runGame<MemoryHarness>({800, 500});
        },
        ::testing::ExitedWithCode(0), "");
}

// The player's path at a desktop window's size, as the game starts (every
// render side the driver makes, so the export draws at 8192 a side): the
// island played and left, then played again with a zoomable image exported
// from its sidebar. The menu after the export holds no more than after the
// same world without it; the export's own gigabytes are given back.
TEST_F(MemoryRelease, TheMenuAfterAZoomableImageHoldsNoMoreThanAfterTheSameGameWithoutIt) {
    if (!TestSupport::peakMemoryMeaningful)
        GTEST_SKIP() << "resident sizes mean nothing under a sanitizer";
    EXPECT_EXIT(
        {
            Harness::scenario = [](Harness& base) {
                auto& runner = static_cast<MemoryHarness&>(base);
                Simulation::Biomes::preloadBiomeImages();
                RUNNER_CHECK(waitUntil([] { return Simulation::Biomes::ImagePreload::finished(); }));
                runner.settle();
                const AtTheMenu start = runner.atTheMenu("memory_desktop_menu_0.png");
                runner.playSample("island", "memory_desktop_island.png");
                const AtTheMenu played = runner.atTheMenu("memory_desktop_menu_1.png");
                Ceiling ceiling;
                ceiling.resident = played.residentBytes + residentMargin;
                runner.playSample("island", "memory_desktop_island_exported.png", "memory_desktop_export_done.png");
                const AtTheMenu exported = runner.atTheMenu("memory_desktop_menu_2.png", ceiling);
                std::printf("desktop window: menu %" PRIu64 " MB at start, %" PRIu64 " MB after the island, %" PRIu64
                            " MB after it with an export (%" PRIu64 " MB while it drew)\n",
                            start.residentBytes >> 20, played.residentBytes >> 20, exported.residentBytes >> 20,
                            runner.exportPeak >> 20);
                std::fflush(stdout);
                RUNNER_CHECK(runner.exportPeak > played.residentBytes);
                RUNNER_CHECK(exported.residentBytes <= *ceiling.resident);
                RUNNER_CHECK(exported.liveTextures <= played.liveTextures + textureMargin);
            };
            Harness::precompilePrograms = true;
            runGame<MemoryHarness>({1920, 1080});
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
