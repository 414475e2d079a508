// The "display" page of the Debug window, driven in a developer-window
// frame over a game window (run under xvfb-run): its controls change the
// values, layers and requests they stand for.
#include "WindowedPageTest.h"

#include "Controls/CameraTuning.h"
#include "Display/SceneWorld.h"
#include "Games/DebugPages/Display.h"
#include "Games/DebugPages/Interface.h"
#include "Graphics/GUI/Interfaces/GUITweaker.h"
#include "Graphics/GUI/Manager.h"
#include "Graphics/Terrain/Biomes/PlantTuning.h"
#include "Graphics/Terrain/DensityMeshPool.h"
#include "Graphics/Terrain/NumericalMeshPool.h"
#include "Simulation/Data/DebugMethod.h"
#include "Simulation/Data/Operations/GeneratePlants.h"
#include "Simulation/Tools/DisplaySettings.h"
#include "Simulation/Data/SimulationParameters.h"
#include "Simulation/Objects/Manager.h"
#include "Util/Config.h"
#include "Util/Services/Manager.h"
#include "Util/Services/MessageKind.h"
#include "Display/Layers/Chunk.h"
#include "Display/Layers/DepthSorting/IndexGenerateRequest.h"

#include <filesystem>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace {

using namespace WindowedPages;
using DisplayPage = Graphics::GUI::Interfaces::Debug::Display;

// The fixture puts the real Debug window over a real display and drives the "display" page as a
// user would. SetUp registers layer factories, fills the registry and the components, and builds
// the window from them. A test then gets an item's path from inSection(), hands it to the driver
// to click, type or choose, and checks the display, settings or graph behind the control. What the
// page only asks for by signal ends up in placements and modes.
class DisplayPageTest : public WindowedPageTest {
protected:
    DisplayPageTest() { frameSize = {640, 1600}; }

    // The order matters: the registry and the components are filled before the debug window is
    // built, because the display page exists only when both a display and a graph are found there.
    // Without an application window this stops early, and page stays null.
    void SetUp() override {
        WindowedPageTest::SetUp();
        if (!appWindow)
            return;
        // Registering a factory makes no layer, so the display still starts with none. The name is
        // captured by value because the factory runs long after the loop has ended.
        for (const char* name : {"alpha", "beta"})
            display->setLayerFactory(name, [name] { return std::make_shared<Display::Layers::Layer>(name); });
        // The pool starts at row 2 and attribute 0, so one press of each "+" in the editor test
        // must give 3 and 1.
        display->setLayerFactory("numerical", [] {
            auto layer = std::make_shared<Display::Layers::Layer>("numerical");
            layer->addMeshPool(std::make_unique<Graphics::Terrain::NumericalMeshPool>(glm::ivec2(8), nullptr, "ice", 2, 0));
            return layer;
        });
        // The pool starts with a maximum of 1.0 and with data type and texture type 0, which the
        // editor test moves to 2.0, 1 and 1.
        display->setLayerFactory("density", [] {
            auto layer = std::make_shared<Display::Layers::Layer>("density");
            layer->addMeshPool(std::make_unique<Graphics::Terrain::DensityMeshPool>(glm::ivec2(8), "water", 0, 0, 1.0f));
            return layer;
        });
        // Any replacement has to happen here: the next lines hand out the display's raw pointer
        // and a reference to it, which a later swap would leave dangling. The factories above went
        // to the display being replaced, so they go with it.
        useDisplay();
        registry.add(display.get());
        registry.add(window.get());
        components.push_back(
            std::make_unique<Games::Components::DebugGraph::Manager>(*world->world, *display, *window));
        debugWindow = std::make_unique<Graphics::GUI::Interfaces::Debug::Interface>(registry, components);
        debugWindow->setVisible(true);
        page = debugWindow->getPage<DisplayPage>("display");
        // Both signals are only recorded, in the order they arrive, so a test can check how many
        // requests a click sent as well as their values.
        page->axisPlacementRequested.connect(listener, [this](const bool& value) { placements.push_back(value); });
        page->axisModeChanged.connect(listener, [this](const Graphics::Tools::AxisScale::Mode& mode) {
            modes.push_back(mode);
        });
        drive(drawing(), "Debug");
        driver->frames(2);
    }
    // Takes things down in the reverse of their building: the window stands on the components, and
    // the graph among them refers to the display, which the base ends last. After an early return
    // from SetUp both steps find nothing and do no harm.
    void TearDown() override {
        debugWindow.reset();
        components.clear();
        WindowedPageTest::TearDown();
    }

    // A fixture may put another display in place before the window is built.
    virtual void useDisplay() {}

    // The closure reads debugWindow and frameSize anew at each frame. Dear ImGui applies a
    // SetNextWindow call only to the next window begun, so position and size are given again every
    // time, keeping the window over the whole frame.
    std::function<void()> drawing() {
        return [this] {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(float(frameSize.x), float(frameSize.y)));
            debugWindow->drawTree(frameSize, Simulation::Data::TimeElapsed::fixedFrame());
        };
    }
    // The item of a section, with the section opened and every other closed;
    // within a sub-node, or within a field's own scope (its step buttons).
    PageDriver::Path inSection(const char* section, const char* label, const char* node = nullptr) {
        // The loop closes all eight sections, the wanted one included; the returned path merely
        // names it, and reaching the item is left to the driver call that takes the path. A
        // section added to the page needs its name in this list, or it stays open beside the
        // others.
        const PageDriver::Path page{"DebugInterfaceTabBar", "display"};
        for (const char* other : {"Lighting", "Water", "Misc", "Biomes", "Level of Detail Transitions", "Camera",
                                  "Debugging", "Layers"})
            driver->setOpen({page[0], page[1], other}, false);
        // For example, section "Debugging", label "+" and node "Row" give DebugInterfaceTabBar,
        // display, Debugging, Row, +. The node tells apart the "+" buttons of several fields.
        PageDriver::Path path{page[0], page[1], section};
        if (node)
            path.emplace_back(node);
        path.emplace_back(label);
        return path;
    }
    // Relies on SetUp adding the graph as the first component. A cast to a reference throws
    // std::bad_cast if something else stands there, rather than giving null.
    Games::Components::DebugGraph::Manager& graph() {
        return dynamic_cast<Games::Components::DebugGraph::Manager&>(*components.front());
    }

    Util::ObjectRegistry registry;
    Games::Components::ComponentList components;
    std::unique_ptr<Graphics::GUI::Interfaces::Debug::Interface> debugWindow;
    // Borrowed from debugWindow, so it must not be used once TearDown has reset that.
    DisplayPage* page = nullptr;
    Util::Listener listener;
    std::vector<bool> placements;
    std::vector<Graphics::Tools::AxisScale::Mode> modes;
};

// Leaves out one part at a time: first a registry without a display but with the graph, then the
// full registry without components. Each temporary window lives until its comparison is done, so
// the page pointer is not read too late.
TEST_F(DisplayPageTest, TheWindowHasTheDisplayPageOnlyWithADisplayAndADebugGraph) {
    ASSERT_NE(page, nullptr);
    Util::ObjectRegistry empty;
    EXPECT_EQ(Graphics::GUI::Interfaces::Debug::Interface(empty, components).getPage<DisplayPage>("display"), nullptr)
        << "no display";
    Games::Components::ComponentList none;
    EXPECT_EQ(Graphics::GUI::Interfaces::Debug::Interface(registry, none).getPage<DisplayPage>("display"), nullptr)
        << "no debug graph";
}

TEST_F(DisplayPageTest, CheckBoxesFlipWhatTheyStandForAndBack) {
    auto& settings = Simulation::Tools::DisplaySettings::instance();
    struct Case {
        const char* section;
        const char* label;
        std::function<bool()> value;
    };
    // Several of these values are shared by the whole process, such as the display settings and
    // the plant tuning. The second click in the loop is therefore also what puts them back for
    // later tests.
    const Case cases[] = {
        {"Lighting", "Shadows Enabled", [&] { return display->lighting.shadowsEnabled; }},
        {"Lighting", "Time of day changes", [&] { return display->timeOfDayChanges; }},
        {"Lighting", "Render Shadow Camera", [&] { return display->renderShadowCamera; }},
        {"Misc", "Render Average Colour", [] { return Display::renderAverageColour; }},
        {"Water", "Wireframe mode", [&] { return settings.wireframe.load(); }},
        {"Water", "Use Water Offset", [&] { return settings.useWaterOffset.load(); }},
        {"Water", "Triangles Opposite", [&] { return settings.trianglesOpposite.load(); }},
        {"Misc", "Debug Graph Visible", [&] { return graph().getGUI().isVisible(); }},
        {"Misc", "GUI Tweaker Visible", [] { return Graphics::GUI::Interfaces::GUITweaker::instance().isVisible(); }},
        {"Misc", "Debug Information Visible",
         [&] { return window->getGUIManager()->interfaces.at("debug")->isVisible(); }},
        {"Biomes", "Plants Random Offset",
         [] { return Simulation::Data::Operations::GeneratePlants::useRandomOffset(); }},
        {"Biomes", "Biome Debug Billboards", [] { return Graphics::Terrain::Biomes::plantTuning().debugBillboards; }},
        {"Debugging", "Pause View", [&] { return display->pauseView; }},
    };
    for (const Case& c : cases) {
        // The value is read first instead of assuming a default, so a case holds whichever way its
        // box starts. The path serves both clicks because nothing closes the section between them.
        const bool before = c.value();
        const PageDriver::Path item = inSection(c.section, c.label);
        driver->click(item);
        EXPECT_EQ(c.value(), !before) << c.label;
        driver->click(item);
        EXPECT_EQ(c.value(), before) << c.label << " (back)";
    }
}

TEST_F(DisplayPageTest, NumberFieldsWriteTheirValues) {
    using Controls::CameraTuning;
    auto& config = Util::Config::instance();
    struct Case {
        const char* section;
        const char* node; // a sub-node, or null
        const char* label;
        const char* typed;
        std::function<bool()> took;
        std::function<void()> restore;
    };
    // Copies taken before anything is typed; the restore steps write them back into settings that
    // outlive this test.
    const Util::PerformanceSettings oldSettings = config.performanceSettings;
    const float oldPan = Controls::cameraTuning(CameraTuning::PanSpeed);
    const Case cases[] = {
        {"Camera", nullptr, "Pan Speed", "12.5", [] { return Controls::cameraTuning(CameraTuning::PanSpeed) == 12.5f; },
         [=] { Controls::cameraTuning(CameraTuning::PanSpeed) = oldPan; }},
        // The hour goes through the setter, which moves the sun at once.
        {"Lighting", nullptr, "Hour of Day", "9",
         [&] { return display->lighting.hourOfDay == 9.0f && display->lighting.lightDirection != glm::vec3(0.0f); },
         [] {}},
        {"Level of Detail Transitions", "Grass Rendering Limit", "Centre", "100",
         [&] {
             // With a length of 20, a centre of 100 must give a start of 110 and an end of 90. The
             // last condition checks that the settings file exists as well.
             const auto& grass = config.performanceSettings.grassBoundary;
             // The far end is the start; a hand-set centre needs the advanced form to hold.
             return grass.centre == 100.0f && grass.start == 100.0f + grass.length / 2 &&
                    grass.end == 100.0f - grass.length / 2 && config.performanceSettings.advancedConfig &&
                    std::filesystem::exists(Util::Config::performanceSettingsPath());
         },
         [&] { config.setPerformanceSettings(oldSettings, false); }},
    };
    // A zero direction marks the sun as not yet moved. If the field wrote hourOfDay alone, the
    // direction would still be zero and the case would fail.
    display->lighting.lightDirection = glm::vec3(0.0f);
    for (const Case& c : cases) {
        // A failed EXPECT does not leave the test, so the restore below runs either way.
        driver->type(inSection(c.section, c.label, c.node), c.typed);
        EXPECT_TRUE(c.took()) << c.label;
        c.restore();
    }
}

TEST_F(DisplayPageTest, ButtonsAndCombosSendTheirRequests) {
    driver->click(inSection("Debugging", "Place axis"));
    EXPECT_EQ(placements, std::vector<bool>{true});

    driver->choose(inSection("Debugging", "Method"), 0, "OBJECT_UNITS");
    ASSERT_EQ(modes.size(), 1u);
    EXPECT_EQ(modes[0], Graphics::Tools::AxisScale::QUARTER_UNITS);

    // Dear ImGui shows only the text before "##" but uses the whole label as the identity, which
    // keeps this combo apart from the other "Method" in the same section. The method is global, so
    // it is set back to NONE afterwards.
    driver->choose(inSection("Debugging", "Method##debugMethod"), 5, "TREES");
    EXPECT_EQ(Simulation::Data::debugMethod(), Simulation::Data::DebugMethod::TREES);
    driver->choose(inSection("Debugging", "Method##debugMethod"), 0, "NONE");
    EXPECT_EQ(Simulation::Data::debugMethod(), Simulation::Data::DebugMethod::NONE);

    driver->choose(inSection("Biomes", "Display Mode"), 1, "DEBUG");
    EXPECT_EQ(Graphics::Terrain::Biomes::plantTuning().displayMode, 1);
    driver->choose(inSection("Biomes", "Display Mode"), 0, "REGULAR");
    EXPECT_EQ(Graphics::Terrain::Biomes::plantTuning().displayMode, 0);

    // How many views a billboard blends: as the settings say, or one to three.
    for (const auto& [index, text] : {std::pair{2, "TWO"}, std::pair{3, "THREE"}, std::pair{1, "ONE"},
                                      std::pair{0, "DYNAMIC"}}) {
        // The index chosen is the very number stored. DYNAMIC comes last so that the shared tuning
        // is left at 0.
        driver->choose(inSection("Biomes", "View Interpolation"), index, text);
        EXPECT_EQ(Graphics::Terrain::Biomes::plantTuning().viewInterpolation, index) << text;
    }

    // Empties the fetches queued so far, so that the list checked below holds only what the click
    // asked for.
    world->fetch().take();
    driver->click(inSection("Misc", "Re-request grass data"));
    EXPECT_EQ(DisplaySupport::fetchesOf(world->fetch().take()), std::vector<std::string>{"biome/2"});
    display->setGrassData(Display::Manager::BiomeGrass(cells, 1));
    driver->click(inSection("Misc", "Clear grass data"));
    EXPECT_EQ(display->getGrassData().elementCount(), 0u);
}

TEST_F(DisplayPageTest, TheLayerDataEditorSetsWhatANumbersOrDensityLayerShows) {
    driver->click(inSection("Debugging", "Numerical Debugging"));
    ASSERT_NE(display->findLayer("numerical"), nullptr);
    auto& numbers =
        dynamic_cast<Graphics::Terrain::NumericalMeshPool&>(*display->findLayer("numerical")->getMeshPools().front());
    // The fields' step buttons: "+" adds one.
    driver->click(inSection("Debugging", "+", "Row"));
    driver->click(inSection("Debugging", "+", "Attribute"));
    EXPECT_EQ(numbers.row, 3);
    EXPECT_EQ(numbers.attribute, 1);

    // The layers in name order: density, numerical.
    display->addLayer("density");
    auto& density =
        dynamic_cast<Graphics::Terrain::DensityMeshPool&>(*display->findLayer("density")->getMeshPools().front());
    // Index 0 although density was added after numerical: the list goes by name, not by the order
    // of adding.
    driver->choose(inSection("Layers", "Layer"), 0, "density");
    driver->click(inSection("Layers", "+", "Max"));
    driver->choose(inSection("Layers", "Data Type"), 1, "UNSIGNED_INT");
    driver->choose(inSection("Layers", "Texture Type"), 1, "TEXTURE_2D");
    EXPECT_EQ(density.settings.maxValue, 2.0f);
    EXPECT_EQ(density.settings.dataType, 1);
    EXPECT_EQ(density.settings.textureType, 1);
    EXPECT_EQ(numbers.row, 3) << "the other layer keeps its own";
}

TEST_F(DisplayPageTest, TheLayersSectionAddsShowsAndHidesLayers) {
    EXPECT_TRUE(display->layersByName.empty());
    // The factories are offered by name too, so alpha is 0 and beta is 1. Beta is added first on
    // purpose of the check further down, where it must still be found at index 1.
    driver->choose(inSection("Layers", "New Layer"), 1, "beta");
    driver->click(inSection("Layers", "Add Layer"));
    driver->choose(inSection("Layers", "New Layer"), 0, "alpha");
    driver->click(inSection("Layers", "Add Layer"));
    ASSERT_NE(display->findLayer("alpha"), nullptr);
    ASSERT_NE(display->findLayer("beta"), nullptr);

    // The check boxes show the chosen layer's flags.
    display->findLayer("beta")->visible = false;
    driver->choose(inSection("Layers", "Layer"), 1, "beta");
    driver->click(inSection("Layers", "Visible"));
    EXPECT_TRUE(display->findLayer("beta")->visible) << "it was hidden, so the box showed it unticked";
    driver->click(inSection("Layers", "Visible"));
    EXPECT_FALSE(display->findLayer("beta")->visible);
    EXPECT_TRUE(display->findLayer("alpha")->visible);

    driver->click(inSection("Layers", "Use Transition Opacity"));
    EXPECT_TRUE(display->findLayer("beta")->getUseTransitionOpacity());
    EXPECT_FALSE(display->findLayer("alpha")->getUseTransitionOpacity());
}

// Over a world with every real store, which a water threshold's change updates.
class SceneDisplayPageTest : public DisplayPageTest {
protected:
    // Runs inside the base's SetUp, before the registry and the graph take hold of the display.
    // The new display is built over the scene's world and heights, so those two are made first.
    void useDisplay() override {
        sceneWorld = SceneSupport::makeSceneWorld(*world->config, {64, 64});
        sceneHeights = SceneSupport::makeSceneHeights(*sceneWorld);
        display = std::make_unique<Display::Manager>(*sceneWorld, *sceneHeights, screen, *world->config);
        display->setCamera(&camera);
    }

    // They outlive the display: the base's teardown ends it first.
    std::unique_ptr<Simulation::Worlds::World> sceneWorld;
    // Declared after the world it was made from, so it is destroyed before it.
    std::unique_ptr<Display::HeightCache> sceneHeights;
};

TEST_F(SceneDisplayPageTest, AWaterThresholdUpdatesAPausedWorldOnceAndLeavesItPaused) {
    auto& parameters = Simulation::Data::simulationParameters();
    const float oldThreshold = parameters.riverThreshold;
    ASSERT_TRUE(sceneWorld->isPaused());
    Simulation::Objects::Manager& objects = *sceneWorld->objects;
    // Handles what is already waiting, so that an older message cannot overwrite the -1 set next.
    // That value is no running speed, and a positive one later can only come from an update caused
    // by the typed threshold.
    objects.handleMessages();
    objects.registry.speed = -1.0;

    driver->type(inSection("Water", "River Threshold"), "0.5");
    EXPECT_EQ(parameters.riverThreshold, 0.5f);
    EXPECT_TRUE(sceneWorld->isPaused());
    // Each world update tells the objects how fast to go: a running world's speed.
    objects.handleMessages();
    EXPECT_GT(objects.registry.speed, 0.0);
    parameters.riverThreshold = oldThreshold;
}

// A chunk of the density layer under the mouse: the layer's line names its
// depth as the display's depth sorting last found it, and "Debug Chunks"
// prints every layer's chunks there.
class ChunkLinesTest : public DisplayPageTest {
protected:
    void SetUp() override {
        DisplayPageTest::SetUp();
        if (!appWindow)
            return;
        display->addLayer("density");
        layer = display->findLayer("density");
        // The chunk covers 128 to 256 in x and 256 to 384 in z, so the mouse at 130, 300 lies
        // inside it and its centre is 192, 320.
        node.position = {128, 256};
        node.size = glm::ivec2(128);
        layer->chunks.emplace(node, std::make_unique<Display::Layers::Chunk>(
                                        node, glm::ivec2(8), 1, display.get(), layer->getMeshPools().front(), 0));
        page->setMousePosition({130.0f, 0.0f, 300.0f});
        // The catalogue brings the display's depth-sorting service with it.
        display->useLayerCatalogue();
    }

    // The layer combo goes by position in name order, so the index is counted from the map and
    // holds whatever other layers the display has. It is -1 if there is no density layer.
    int densityIndex() const {
        int index = 0;
        for (const auto& [name, each] : display->layersByName) {
            if (name == "density")
                return index;
            ++index;
        }
        return -1;
    }

    // Asks the display's own depth-sorting service to sort the chunk for an
    // eye 100 cells east of its centre, as a billboard layer's provider does,
    // and waits for the sort to land.
    void sortFromTheEast() {
        Util::Services::Service* sorting = nullptr;
        for (Util::Services::Service* service : Util::Services::Manager::instance().getServices())
            if (service->getName() == "depth_sorting")
                sorting = service;
        // An ASSERT in a helper leaves only the helper; the calling test goes on and fails at its
        // own checks.
        ASSERT_NE(sorting, nullptr);
        Kit::CameraPersp eye;
        // The eye stands at x 292 and the chunk's centre at x 192, which gives the expected depth
        // of 100.0. The height of 40 does not count: the straight distance would be about 107.7.
        eye.lookAt({292.0f, 40.0f, 320.0f}, {192.0f, 0.0f, 320.0f}, {0.0f, 1.0f, 0.0f});
        // The request carries the layer's id and the node, the same pair chunkDepth() is asked
        // with below.
        Util::Services::Manager::instance().send(std::make_unique<Util::Services::MessageWrapper>(
            Util::Services::MessageKind::IndexGenerateRequest,
            std::make_unique<Display::Layers::DepthSorting::IndexGenerateRequest>(glm::ivec2(128), glm::vec2(128, 256),
                                                                                  eye, 1, layer->getId(), node),
            *display, sorting->getId()));
        // The service sorts on its own thread; nothing else announces it.
        for (int tries = 0; tries < 10000 && display->chunkDepth(layer->getId(), node) < 0.0f; ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    std::shared_ptr<Display::Layers::Layer> layer;
    Display::Layers::ChunkNode node;
};

TEST_F(ChunkLinesTest, TheChunkLineShowsTheDepthOfTheLastSortAndMinusOneBefore) {
    const std::string before = "Position:    128    256 Depth: -1.0 Size:   128   128 Visible: 1";
    const std::string after = "Position:    128    256 Depth: 100.0 Size:   128   128 Visible: 1";
    driver->choose(inSection("Layers", "Layer"), densityIndex(), "density");
    EXPECT_TRUE(driver->shows(before)) << driver->shown();
    sortFromTheEast();
    // The driver's text is that of a drawn frame, so another frame is needed before the new depth
    // can appear in it.
    driver->frame();
    EXPECT_TRUE(driver->shows(after)) << driver->shown();
}

TEST_F(ChunkLinesTest, DebugChunksPrintsTheChunksUnderTheMouseWithTheirDepth) {
    sortFromTheEast();
    testing::internal::CaptureStderr();
    driver->click(inSection("Debugging", "Debug Chunks"));
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("chunks at 130.0 300.0"), std::string::npos) << printed;
    EXPECT_NE(printed.find("density: position 128 256 size 128 128 resolution 1 visible 1"), std::string::npos)
        << printed;
    EXPECT_NE(printed.find("depth 100.0"), std::string::npos) << printed;

    // This point lies outside the chunk, which begins at 128, 256. The comparison is with the
    // entire output, so anything else written to stderr during the click would fail it too.
    page->setMousePosition({10.0f, 0.0f, 10.0f});
    testing::internal::CaptureStderr();
    driver->click(inSection("Debugging", "Debug Chunks"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "chunks at 10.0 10.0\n") << "nothing lies there";
}

} // namespace
