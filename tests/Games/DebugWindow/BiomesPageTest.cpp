/*
 * Drives the biomes debug page frame by frame and compares its printed text, its layer requests
 * and the values it edits with what is expected. Requests leave through the world window's signal
 * and are recorded by the fixture; made-up rows go back in through receiveData, and the next frame
 * draws them at the cursor's cell. The later tests drag and click the page's fields and then look
 * at the drawing settings or the biome manager behind them. A node has to be opened before the
 * fields in it can be reached, and text is checked after a frame has drawn it.
 */
#include "Games/DebugWindow/DebugPages.h"
#include "Games/DebugWindow/PageDriver.h"
#include "Games/DebugPages/Biomes.h"
#include "Graphics/Models/InstancedDrawing.h"
#include "Graphics/Terrain/Biomes/PlantTuning.h"
#include "Simulation/Biomes/TestAssets.h"
#include "Simulation/Data/LayerMessages.h"
#include "Simulation/Worlds/World.h"
#include "Support/Reports.h"
#include "Util/Assert.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Graphics::GUI::Interfaces::Debug::Biomes;
using Simulation::Data::Array2D;
using Simulation::Data::FetchResponse;
using Request = Graphics::GUI::Interfaces::Debug::Interface::LayerRequest;

// The page as the debug window builds it for a registered world, so the
// cursor, the requests and the answers go through the window.
class BiomesPageTest : public DebugPages::DebugPageTest {
protected:
    // Connected before the first frame, so even a request made while the node is still closed
    // would be recorded.
    BiomesPageTest() {
        worldWindow.dataRequested.connect(requests, [this](const Request& request) { requested.push_back(request); });
    }

    // Fills the registry inside the window's initialiser and hands the same registry on, so the
    // world is registered before the window is built from it. The registry is given the world's
    // address, which is why world is declared ahead of both.
    static Util::ObjectRegistry& withWorld(Util::ObjectRegistry& registry, Simulation::Worlds::World& world) {
        registry.add<Simulation::Worlds::World>(&world);
        return registry;
    }

    // The order of these members matters, as each is built from earlier ones: the assets load the
    // manager, the scope takes the manager, the window needs the filled registry, the page is
    // looked up in the window and the driver works on that page. Destruction runs the other way
    // round, so the window goes before the world it refers to.
    BiomesTestSupport::TestAssets assets;
    std::shared_ptr<Simulation::Biomes::Manager> manager = assets.load();
    BiomesTestSupport::InstanceScope scope{manager};
    Simulation::Worlds::World world{settings};
    Util::ObjectRegistry worldRegistry;
    Graphics::GUI::Interfaces::Debug::Interface worldWindow{withWorld(worldRegistry, world), components};
    Biomes& page = *worldWindow.getPage<Biomes>("biomes");
    PageDriver driver{page};
    Util::Listener requests;
    // Every request since the test began, in the order made; the tests compare its growing size
    // and do not empty it.
    std::vector<Request> requested;

    // What the fetch delivers for a row of "additional": four raw words a cell.
    static std::unique_ptr<Simulation::Data::Array2DGeneric> words(glm::ivec2 size, int resolution,
                                                                  std::function<std::array<unsigned, 4>(glm::ivec2)> cell) {
        // The cells are declared as floats, though most tests put plain integers or packed bytes
        // in them.
        auto array = std::make_unique<Array2D<std::array<float, 4>>>(size, resolution);
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x) {
                const std::array<unsigned, 4> value = cell({x, y});
                // Copies the bits instead of converting the numbers. An assignment would turn the
                // word 1 into 1.0f, whose bits are 0x3F800000, and the page would then split the
                // wrong bytes.
                std::memcpy(&array->at({x, y}), value.data(), sizeof(value));
            }
        return array;
    }
    // A row of "biome": four bytes a cell.
    static std::unique_ptr<Simulation::Data::Array2DGeneric> bytes(glm::ivec2 size, int resolution,
                                                                  std::array<unsigned char, 4> cell) {
        // A cell is 4 bytes here against 16 in words(), a difference the test of wrongly shaped
        // rows relies on.
        auto array = std::make_unique<Array2D<std::array<unsigned char, 4>>>(size, resolution);
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x)
                array->at({x, y}) = cell;
        return array;
    }
    // Sends a row in through the window, as an answer to a request would come. The row is passed
    // twice, as the row of the layer and as the requester's tag, because the page asks with the
    // two equal.
    void answer(const std::string& store, int row, std::unique_ptr<Simulation::Data::Array2DGeneric> array) {
        worldWindow.receiveData(FetchResponse({store, 0, {0, 0}}, row, std::move(array), nullptr, row));
    }
};

// The first open frame asks at once, frames 2 to 15 stay quiet and frame 16 starts the next round,
// so each round adds six requests.
TEST_F(BiomesPageTest, TheOpenNodeAsksForTheSixRowsOnEveryFifteenthFrame) {
    driver.frame();
    EXPECT_TRUE(requested.empty()) << "nothing is asked while the node is closed";

    driver.setOpen({"Simulation Debugging"});
    driver.frame();
    const std::vector<std::pair<std::string, int>> batch{{"additional", 0}, {"additional", 1}, {"additional", 2},
                                                         {"additional", 3}, {"biome", 0},      {"biome", 1}};
    // An assertion, not an expectation, since the loop below indexes requested by the batch's
    // size.
    ASSERT_EQ(requested.size(), batch.size());
    for (size_t i = 0; i < batch.size(); ++i) {
        EXPECT_EQ(requested[i].first.name, batch[i].first);
        EXPECT_EQ(requested[i].second, batch[i].second) << "the row is the tag";
        EXPECT_EQ(requested[i].first.resolution, 0);
        EXPECT_EQ(requested[i].first.offset, glm::ivec2(0, 0));
    }
    for (int frame = 2; frame <= 15; ++frame)
        driver.frame();
    EXPECT_EQ(requested.size(), 6u);
    driver.frame();
    EXPECT_EQ(requested.size(), 12u) << "the sixteenth frame asks again";

    // Closed after one more frame: the count stands at 2 and only moves while open.
    driver.frame();
    // Twenty closed frames are more than a whole round, so a count that went on while closed would
    // show up as an early request after reopening.
    driver.setOpen({"Simulation Debugging"}, false);
    for (int frame = 0; frame < 20; ++frame)
        driver.frame();
    EXPECT_EQ(requested.size(), 12u);
    driver.setOpen({"Simulation Debugging"});
    // These thirteen frames take the count from 2 to 15, which is still the same round. The
    // fourteenth begins a new one and brings the total from 12 to 18. Had closing reset the count,
    // the first of them would have asked already.
    for (int frame = 0; frame < 13; ++frame)
        driver.frame();
    EXPECT_EQ(requested.size(), 12u);
    driver.frame();
    EXPECT_EQ(requested.size(), 18u);
}

TEST_F(BiomesPageTest, ShowsTheReceivedRowsAtTheCursor) {
    driver.setOpen({"Simulation Debugging"});
    driver.frame();
    EXPECT_TRUE(driver.showsLine("No data received yet"));

    // Rows at 2 map cells a cell; channel word v of a cell holds (x, y, v, 4 * row + v) as bytes,
    // except the groundwater (word 1 of row 2), a float.
    const float groundwater = 2.5f;
    // All four rows are sent, because the sixteen channels are spread over them, four to a row.
    // Coordinates in the top two bytes show whether the right cell was read, and the lowest byte
    // shows whether the right channel was.
    for (int row = 0; row < 4; ++row)
        answer("additional", row, words({8, 8}, 2, [&](glm::ivec2 p) {
                   std::array<unsigned, 4> cell{};
                   for (unsigned v = 0; v < 4; ++v)
                       cell[v] = unsigned(p.x) << 24 | unsigned(p.y) << 16 | v << 8 | (4u * unsigned(row) + v);
                   // Word 1 of row 2 is channel 9, so this one value is checked twice: as the
                   // number 2.500 on the groundwater line and as raw bytes in the channel list.
                   if (row == 2)
                       std::memcpy(&cell[1], &groundwater, sizeof(float));
                   return cell;
               }));
    // The first byte is the biome's id and the second its coverage as a fraction of 255, so 51 is
    // shown as 51 / 255 = 0.200.
    answer("biome", 0, bytes({8, 8}, 2, {255, 51, 102, 0}));
    answer("biome", 1, bytes({8, 8}, 2, {0, 0, 0, 0}));
    // Another store's answer is not for this page.
    answer("water", 0, words({8, 8}, 2, [](glm::ivec2) { return std::array<unsigned, 4>{}; }));

    // At 2 map cells a data cell, x gives 11.9 / 2 = 5.95, cell 5, and z gives 6.5 / 2 = 3.25,
    // cell 3. The height of 40 plays no part.
    worldWindow.setMousePosition({11.9f, 40.0f, 6.5f});
    driver.frame();
    EXPECT_FALSE(driver.shows("No data received yet"));
    EXPECT_TRUE(driver.showsLine("{ 5 } { 3 } Data Position")) << driver.shown();
    EXPECT_TRUE(driver.showsLine("Biome 0"));
    EXPECT_TRUE(driver.showsLine("{ 255 } ID unknown")) << "id byte 255, no biome of the game";
    EXPECT_TRUE(driver.showsLine("{ 0.200 } Coverage"));
    EXPECT_TRUE(driver.showsLine("Biome 1"));
    EXPECT_TRUE(driver.showsLine("{ 0 } ID ocean")) << "id byte 0";
    EXPECT_TRUE(driver.showsLine("{ 2.500 } Groundwater"));
    // Channel j is word j % 4 of row j / 4, split into bytes, the most significant first.
    struct Channel {
        int id;
        const char* name;
        const char* bytes;
    };
    // At cell (5, 3), channel 5 is word 1 of row 1, giving the bytes 5, 3, 1 and 4 * 1 + 1 = 5.
    // Channel 9 holds the float 2.5, whose bits are 0x40200000, hence 64, 32, 0, 0.
    for (const Channel& channel : {Channel{0, "temperateForest", "| { 5 } 1 | { 3 } 2 | { 0 } 3 | { 0 } 4 |"},
                                   Channel{5, "mangroveForest", "| { 5 } 1 | { 3 } 2 | { 1 } 3 | { 5 } 4 |"},
                                   Channel{9, "desertGrass", "| { 64 } 1 | { 32 } 2 | { 0 } 3 | { 0 } 4 |"},
                                   Channel{15, "unused", "| { 5 } 1 | { 3 } 2 | { 3 } 3 | { 15 } 4 |"}}) {
        EXPECT_EQ(Biomes::channelNames()[channel.id], channel.name);
        const std::string shown = driver.shown();
        // Looks for the name with its bytes on the very next line. Searching for the two
        // separately would also pass if the bytes stood under another channel's name.
        const auto name = shown.find(std::string("    ") + channel.name + "\n" + "    " + channel.bytes);
        EXPECT_NE(name, std::string::npos) << channel.name << "\n" << shown;
    }
}

// The position is still printed for a cell outside the row, but the biome and channel lines are
// left out. Without row 0 of "additional" even the position is missing, although a biome row has
// arrived.
TEST_F(BiomesPageTest, ShowsNothingBelowTheDataPositionOutsideTheFirstRow) {
    driver.setOpen({"Simulation Debugging"});
    struct Case {
        const char* name;
        glm::vec3 cursor;
        bool additional;
        const char* position;
    };
    // The rows are 8 by 8 cells at 2 map cells each, so valid cells run from 0 to 7 and x = 16
    // gives 8, the first one past the edge. Negative positions are cut towards zero: -3 / 2 gives
    // -1 and -9 / 2 gives -4, where rounding down would give -2 and -5.
    const Case cases[] = {
        {"only biome rows received", {4, 0, 4}, false, nullptr},
        {"left of the map", {-3, 0, 4}, true, "{ -1 } { 2 } Data Position"},
        {"above the map", {4, 0, -9}, true, "{ 2 } { -4 } Data Position"},
        {"right of the map", {16, 0, 4}, true, "{ 8 } { 2 } Data Position"},
    };
    for (const Case& each : cases) {
        // A new page for each case, as rows received in one case would otherwise still be there in
        // the next. The answers go straight to this page, not through the world window.
        Biomes fresh{window, world};
        PageDriver local{fresh};
        local.setOpen({"Simulation Debugging"});
        if (each.additional)
            fresh.receiveData(FetchResponse({"additional", 0, {0, 0}}, 0,
                                            words({8, 8}, 2, [](glm::ivec2) { return std::array<unsigned, 4>{}; }),
                                            nullptr, 0));
        // Sent in every case, so a missing "Biome 0" line cannot be put down to missing biome
        // data.
        fresh.receiveData(FetchResponse({"biome", 0, {0, 0}}, 0, bytes({8, 8}, 2, {1, 2, 3, 4}), nullptr, 0));
        fresh.setMousePosition(each.cursor);
        local.frame();
        EXPECT_EQ(local.showsLine("No data received yet"), !each.additional) << each.name;
        if (each.position) {
            EXPECT_TRUE(local.showsLine(each.position)) << each.name << "\n" << local.shown();
        }
        EXPECT_FALSE(local.shows("Biome 0")) << each.name;
        EXPECT_FALSE(local.shows("temperateForest")) << each.name;
    }
}

// A row whose cells have the wrong size raises an exception with a fixed text. Rows with an
// unknown number, without an array or without cells are passed over quietly.
TEST_F(BiomesPageTest, RowsOfTheWrongShapeAreRefusedAndStrayOrEmptyRowsShowNothing) {
    struct Case {
        const char* store;
        int row;
        std::function<std::unique_ptr<Simulation::Data::Array2DGeneric>()> array;
        const char* error; // null: ignored
    };
    // Rows 0 to 3 of "additional" and 0 to 1 of "biome" are known, so 4 and -1 are strays. The two
    // stores word the size error differently, and both texts name the 4 and 16 bytes of the cell
    // types.
    const Case cases[] = {
        {"additional", 0, [] { return bytes({4, 4}, 1, {1, 2, 3, 4}); }, "Casting data of different sizes: 4 to 16"},
        {"biome", 1, [] { return words({4, 4}, 1, [](glm::ivec2) { return std::array<unsigned, 4>{}; }); },
         "Size of converting data type doesn't match input, 4 16"},
        {"additional", 4, [] { return bytes({4, 4}, 1, {1, 2, 3, 4}); }, nullptr},
        {"biome", -1, [] { return bytes({4, 4}, 1, {1, 2, 3, 4}); }, nullptr},
        {"additional", 0, [] { return nullptr; }, nullptr},
        // Rows without cells: nothing to show, whatever the cursor.
        {"additional", 0, [] { return words({0, 4}, 1, [](glm::ivec2) { return std::array<unsigned, 4>{}; }); }, nullptr},
        {"biome", 0, [] { return bytes({4, 0}, 1, {1, 2, 3, 4}); }, nullptr},
    };
    for (const Case& each : cases) {
        // Built outside the try block, so that an exception caught below can come only from
        // receiveData.
        FetchResponse response({each.store, 0, {0, 0}}, each.row, each.array(), nullptr, each.row);
        if (each.error) {
            try {
                page.receiveData(response);
                // Reached only if nothing was thrown; a refused row jumps past it to the handler.
                ADD_FAILURE() << each.store << " " << each.row << " was taken";
            } catch (const Exception& error) {
                EXPECT_STREQ(error.what(), each.error);
            }
        } else {
            EXPECT_NO_THROW(page.receiveData(response)) << each.store << " " << each.row;
        }
    }
    // The same page has been given every case by now, so this one look shows that none of them was
    // kept as data to display.
    driver.setOpen({"Simulation Debugging"});
    driver.frame();
    EXPECT_TRUE(driver.showsLine("No data received yet"));

    // A proper row is still accepted after the refusals. No usable biome row has arrived, so the
    // position appears without any "Biome 0" line.
    page.receiveData(FetchResponse({"additional", 0, {0, 0}}, 0,
                                   words({4, 4}, 1, [](glm::ivec2) { return std::array<unsigned, 4>{}; }), nullptr, 0));
    page.setMousePosition({1, 0, 1});
    driver.frame();
    EXPECT_TRUE(driver.showsLine("{ 1 } { 1 } Data Position")) << driver.shown();
    EXPECT_FALSE(driver.shows("Biome 0"));
}

TEST_F(BiomesPageTest, TheTuningFieldsWriteTheDrawingsValues) {
    auto& tuning = Graphics::Terrain::Biomes::plantTuning();
    auto& instanced = Graphics::Models::instancedDrawingSettings();
    // The fields write into objects that live outside this fixture. These copies are put back at
    // the end so that other tests find the starting values; the checks in between are
    // expectations, not assertions, so a failed one does not skip that step.
    const auto savedTuning = tuning;
    const auto savedInstanced = instanced;
    driver.setOpen({"General Display"});
    driver.setOpen({"Grass Rendering"});

    struct Drag {
        const char* node;
        const char* label;
        float* value;
        float pixels;
        float change;
    };
    // The change is the pixels times the field's speed: 20 pixels at 0.01 give 0.2, 20 at 0.1 give
    // 2.0 and 100 at 0.001 give 0.1. The last entry depends on the earlier "Ambient Base" drag
    // having left the value at 0.4: 400 pixels would add 4, but the value stops at 1, a change of
    // 0.6.
    const Drag drags[] = {
        {"General Display", "Ambient Occlusion Amount", &instanced.ambientOcclusionAmount, 20, 0.2f},
        {"Grass Rendering", "Ambient Base", &tuning.ambientBase, -20, -0.2f},
        {"Grass Rendering", "Ambient Egde Distance", &tuning.ambientEdgeDistance, 20, 0.2f},
        {"Grass Rendering", "Grass Lighting Adjustment", &tuning.lightingAdjust, 40, 0.4f},
        {"Grass Rendering", "Grass Exists Divisor", &tuning.existsNoiseDivisor, 20, 2.0f},
        {"Grass Rendering", "View space thickening", &tuning.viewSpaceThickening, 100, 0.1f},
        {"Grass Rendering", "Colour Variation", &tuning.colourVariation, -100, -0.1f},
        // Clamped at the range's ends.
        {"Grass Rendering", "Ambient Base", &tuning.ambientBase, 400, 1.0f - 0.4f},
    };
    for (const Drag& drag : drags) {
        // Read anew for each drag, because "Ambient Base" comes up twice and starts from the moved
        // value the second time.
        const float before = *drag.value;
        driver.drag({drag.node, drag.label}, drag.pixels);
        EXPECT_NEAR(*drag.value - before, drag.change, 1e-4f) << drag.label;
    }

    struct Box {
        const char* node;
        const char* label;
        bool* value;
    };
    const Box boxes[] = {
        {"General Display", "Ambient Occlusion", &instanced.ambientOcclusionEnabled},
        {"General Display", "Billboards use custom vertices", &tuning.useCustomVertices},
        {"Grass Rendering", "Wind Progressing", &tuning.stepping},
    };
    // Compared with the state before the click, so the test does not depend on which boxes start
    // out ticked.
    for (const Box& box : boxes) {
        const bool before = *box.value;
        driver.click({box.node, box.label});
        EXPECT_EQ(*box.value, !before) << box.label;
    }

    // The two "Normal Rounding" fields are one field to ImGui: both show the moved value.
    const float rounding = tuning.normalRounding;
    driver.drag({"Grass Rendering", "Normal Rounding"}, 10);
    EXPECT_GT(tuning.normalRounding, rounding);
    // One more frame after the drag, so that both fields are drawn with the final value.
    driver.frame();
    char shown[32];
    // Built with three decimals, as the field prints its value, so the whole text can be counted.
    std::snprintf(shown, sizeof(shown), "{ %.3f } Normal Rounding", tuning.normalRounding);
    EXPECT_EQ(countOf(driver.shown(), shown), 2u) << driver.shown();

    tuning = savedTuning;
    instanced = savedInstanced;
}

TEST_F(BiomesPageTest, EditsRebuildAtOnceAndSaveOrResetAsTheDeveloperChooses) {
    ASSERT_FALSE(manager->biomes.empty());
    const std::string biome = manager->biomes[0].name;
    // A copy of the definitions as loaded, against which the resets are measured once the
    // manager's own values have changed.
    const auto loaded = manager->definitions;
    driver.setOpen({"Biome Display Configuration"});
    driver.setOpen({"Biome Display Configuration", biome});
    driver.frame();
    EXPECT_FALSE(driver.shows("Unsaved changes"));

    // An edit: the flag, the reset button and the biome buffers in the same frame.
    const auto bufferBefore = manager->biomeBuffer;
    const float coverage = manager->biomes[0].normalTreeCoverage;
    // Drags away from the nearer end of the range. A coverage of 0.8 goes down to 0.5 and one of
    // 0.3 goes up to 0.6, so clamping cannot shorten the expected change of 0.3.
    const float towardsMiddle = coverage > 0.5f ? -30.0f : 30.0f;
    driver.drag({"Biome Display Configuration", biome, "Normal Tree Coverage"}, towardsMiddle);
    EXPECT_NEAR(manager->biomes[0].normalTreeCoverage, coverage + towardsMiddle * 0.01f, 1e-4f);
    // biomeEntries holds its own copy of the value, so it has to follow the edit as well as the
    // definition.
    EXPECT_EQ(manager->biomeEntries[0].normalTreeCoverage, manager->biomes[0].normalTreeCoverage);
    EXPECT_NE(manager->biomeBuffer, bufferBefore) << "rebuilt";
    EXPECT_TRUE(driver.shows("Unsaved changes"));
    EXPECT_TRUE(driver.shows("Reset Changes"));

    // Reset returns every definition to the loaded state.
    driver.click({"Biome Display Configuration", "Reset Changes"});
    // Draws the page again after the click, so that the text checked below reflects the reset
    // state.
    driver.frame();
    EXPECT_EQ(manager->biomes[0].normalTreeCoverage, loaded.biomes[0].normalTreeCoverage);
    EXPECT_EQ(manager->biomeEntries[0].normalTreeCoverage, loaded.biomes[0].normalTreeCoverage);
    EXPECT_FALSE(driver.shows("Unsaved changes"));

    // A lighting value deep in the tree, saved: the file holds it and reset comes back to it.
    const std::vector<std::string> lighting{"Biome Display Configuration", biome, "Lighting", "3", "Direction 2"};
    // Opens "Lighting", "3" and "Direction 2" in turn, using the first 3, 4 and then 5 parts of
    // the path. The outer two levels are open already, and a node can be reached only once its
    // parent is open.
    for (size_t depth = 3; depth <= lighting.size(); ++depth)
        driver.setOpen(PageDriver::Path(lighting.begin(), lighting.begin() + long(depth)));
    auto path = lighting;
    path.push_back("Tree Lit Percent");
    // The node "3" stands for index 3 of lightingHours and "Direction 2" for index 2 of
    // lightingDirections, both counted from zero.
    const float lit = manager->biomes[0].lightingHours[3].lightingDirections[2].treeLitPercent;
    driver.drag(path, lit > 0.5f ? -20.0f : 20.0f);
    const float edited = manager->biomes[0].lightingHours[3].lightingDirections[2].treeLitPercent;
    EXPECT_NEAR(edited, lit + (lit > 0.5f ? -0.2f : 0.2f), 1e-4f);
    const auto bufferAfterEdit = manager->biomeBuffer;
    driver.click({"Biome Display Configuration", "Save Biomes"});
    driver.frame();
    EXPECT_FALSE(driver.shows("Unsaved changes"));
    EXPECT_EQ(manager->biomeBuffer, bufferAfterEdit) << "saving does not rebuild";
    // Reads the file back from disk, which shows that the edit was written and not merely marked
    // as saved in memory.
    const auto saved = Simulation::Biomes::readBiomeConfig(manager->sources.biomeSavePath());
    ASSERT_EQ(saved.size(), manager->biomes.size());
    EXPECT_NEAR(saved[0].lightingHours[3].lightingDirections[2].treeLitPercent, edited, 1e-6f);

    // A second, unsaved edit to a different field. The reset must undo this one and keep the saved
    // lighting value, which shows that saving moved the state a reset returns to. Winter coverage
    // had not been edited before the save, so its saved value equals the loaded one.
    driver.drag({"Biome Display Configuration", biome, "Winter Tree Coverage"}, 10);
    driver.click({"Biome Display Configuration", "Reset Changes"});
    EXPECT_EQ(manager->biomes[0].lightingHours[3].lightingDirections[2].treeLitPercent, edited);
    EXPECT_EQ(manager->biomes[0].winterTreeCoverage, loaded.biomes[0].winterTreeCoverage);
}

TEST_F(BiomesPageTest, ASaveThatCannotBeWrittenIsReportedAndLeavesTheEditsUnsaved) {
    // A file stands where the user's config folder would be made.
    std::filesystem::remove_all(manager->sources.userFolder);
    // The temporary stream is closed at the end of the statement, so the file is in place before
    // the save tries to make a folder of that name.
    std::ofstream(manager->sources.userFolder) << "in the way";
    const std::string biome = manager->biomes[0].name;
    const float loaded = manager->biomes[0].treeLitNoiseDivisor;
    driver.setOpen({"Biome Display Configuration"});
    driver.setOpen({"Biome Display Configuration", biome});
    driver.drag({"Biome Display Configuration", biome, "Tree lit / unlit noise divisor"}, loaded > 4.0f ? -20.0f : 20.0f);
    // Without a real change there would be nothing unsaved, and the checks below would say nothing
    // about the failed save.
    ASSERT_NE(manager->biomes[0].treeLitNoiseDivisor, loaded);

    driver.click({"Biome Display Configuration", "Save Biomes"});
    driver.frame();
    EXPECT_TRUE(driver.shows("Unsaved changes")) << driver.shown();
    // A failed write is told as one, never as a failed load.
    bool reported = false;
    // Goes through all the reported texts: at least one has to speak of the failed write, and none
    // may speak of a failed load.
    for (const std::string& text : Util::reportedAssertTexts()) {
        EXPECT_EQ(text.find("could not be loaded"), std::string::npos) << text;
        reported |= text.find("could not be written") != std::string::npos;
    }
    EXPECT_TRUE(reported);

    // The last good state is still the one a reset returns to.
    driver.click({"Biome Display Configuration", "Reset Changes"});
    // The failed save left the reset state alone, so the value returns to the loaded one, not to
    // the edit.
    EXPECT_EQ(manager->biomes[0].treeLitNoiseDivisor, loaded);
}

} // namespace
