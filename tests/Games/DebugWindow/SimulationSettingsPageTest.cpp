// The "simulation" page of the debug window: its controls write the
// program-wide tunables the simulation passes read at their next dispatch.
#include "PageDriver.h"

#include "Games/DebugPages/Interface.h"
#include "Games/DebugPages/SimulationSettings.h"
#include "Graphics/Shaders/Manager.h"
#include "Simulation/Data/Layers/RockType.h"
#include "Simulation/Data/Operations/LavaFlowStep1.h"
#include "Simulation/Data/Operations/WaterFlowStep1.h"
#include "Simulation/Data/Operations/WaterFlowStep2.h"
#include "Simulation/Data/Operations/WaterParameters.h"
#include "Simulation/Data/SimulationParameters.h"
#include "Support/GLTest.h"
#include "Util/ObjectRegistry.h"

#include <epoxy/gl.h>

#include <array>
#include <cstring>
#include <functional>
#include <memory>

namespace {

using Graphics::GUI::Interfaces::Debug::SimulationSettings;
using Simulation::Data::SimulationParameters;
using Simulation::Data::simulationParameters;
using Simulation::Data::Layers::RockType;
using Simulation::Data::Layers::rockTypes;

// Every value the page edits, copied.
struct Tunables {
    // The initialisers read the live values, so merely constructing a Tunables takes a snapshot at
    // that moment.
    SimulationParameters parameters = simulationParameters();
    // The tests rely on this order of the array: 0 is dirt, 1 sandstone, 2 igneous and 3 slate.
    std::array<RockType, 4> rocks = rockTypes();

    // Writes the whole snapshot back over the live values, which undoes every edit made since it
    // was taken.
    void makeCurrent() const {
        simulationParameters() = parameters;
        rockTypes() = rocks;
    }
    bool operator==(const Tunables& other) const {
        // The record is plain numbers, copied whole, so its bytes compare.
        if (std::memcmp(&parameters, &other.parameters, sizeof parameters) != 0)
            return false;
        for (std::size_t i = 0; i < rocks.size(); ++i) {
            // The rock types are compared by their five erosion values alone; a difference in any
            // other member goes unnoticed here.
            const RockType &a = rocks[i], &b = other.rocks[i];
            if (a.regularErosionSpeed != b.regularErosionSpeed || a.thermalErosionCutoff != b.thermalErosionCutoff ||
                a.rockErosionSpeed != b.rockErosionSpeed || a.rockErosionCutoff != b.rockErosionCutoff ||
                a.chemicalErosionSpeed != b.chemicalErosionSpeed)
                return false;
        }
        return true;
    }
};

// The control's path: the nodes it sits in, then its label.
PageDriver::Path along(PageDriver::Path nodes, const char* label) {
    nodes.emplace_back(label);
    return nodes;
}

// The page as the debug window builds it, drawn through the developer-window
// glue; the tunables go back to their start values afterwards.
class SimulationPageTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        // Done before the window builds its pages, because the page remembers the values it first
        // draws as the defaults its tooltips name.
        simulationParameters() = SimulationParameters();
        window = std::make_unique<Graphics::GUI::Interfaces::Debug::Interface>(registry, components);
        page = window->getPage<SimulationSettings>("simulation");
        ASSERT_NE(page, nullptr);
    }
    // The snapshot was taken when the fixture was constructed, before SetUp reset the parameters,
    // so the next test finds the program-wide values as they were.
    void TearDown() override { saved.makeCurrent(); }

    // A separate driver for each case starts from a freshly driven page, so nodes opened for one
    // case do not count in the next.
    std::unique_ptr<PageDriver> driver() { return std::make_unique<PageDriver>(*page); }

    const Tunables saved;
    Util::ObjectRegistry registry;
    Games::Components::ComponentList components;
    std::unique_ptr<Graphics::GUI::Interfaces::Debug::Interface> window;
    SimulationSettings* page = nullptr;
};

TEST_F(SimulationPageTest, ADraggedControlWritesItsOwnValueAndNothingElse) {
    struct Case {
        PageDriver::Path nodes;
        const char* label;
        float pixels;
        // Returns a reference because it serves twice: to read the edited value and to overwrite
        // the same value in the earlier snapshot.
        std::function<float&(Tunables&)> value;
        float expected;
    };
    // The distance dragged is turned into a change by each control's own step. Flow Percent starts
    // at 0.95 and moves 0.01 per pixel, so -20 pixels give 0.75. Ocean Deposit Multiplier starts
    // at 20, above its range, and any drag back lands on the upper limit of 10.
    const Case cases[] = {
        {{"Flow"}, "Flow Percent", -20, [](Tunables& t) -> float& { return t.parameters.flowPercent; }, 0.75f},
        // The lava's control of the same name is a value of its own.
        {{"Lava"}, "Flow Percent", -50, [](Tunables& t) -> float& { return t.parameters.lavaFlowPercent; }, 0.45f},
        {{"Lava"}, "Water Impact", 10, [](Tunables& t) -> float& { return t.parameters.lavaWaterImpact; }, 13.0f},
        {{"Flow"}, "Rock Erosion Ticks", 100, [](Tunables& t) -> float& { return t.parameters.rockErosionTicks; },
         2100.0f},
        // Shown to five places, kept to five.
        {{"Flow"}, "Rain Amount", 10,
         [](Tunables& t) -> float& { return t.parameters.rainfallNormalisedToSimConversion; }, 0.00017f},
        {{"Groundwater"}, "Groundwater Dry Rate", 10,
         [](Tunables& t) -> float& { return t.parameters.groundwaterDryRate; }, 0.00048f},
        // Start values above their ranges come back inside when dragged back.
        {{"Flow"}, "Ocean Deposit Multiplier", -5,
         [](Tunables& t) -> float& { return t.parameters.oceanDepositMultiplier; }, 10.0f},
        {{"Ice"}, "Ablation Rate", -5, [](Tunables& t) -> float& { return t.parameters.iceAblationRate; }, 0.1f},
        {{"Ice"}, "Sediment Limit", -1000, [](Tunables& t) -> float& { return t.parameters.iceSedimentLimit; }, 1.0f},
        {{"Erosion Properties", "Sandstone"}, "Chemical Erosion Speed", 10,
         [](Tunables& t) -> float& { return t.rocks[1].chemicalErosionSpeed; }, 2.1f},
        {{"Erosion Properties", "Igneous"}, "Rock Erosion Cutoff", -4,
         [](Tunables& t) -> float& { return t.rocks[2].rockErosionCutoff; }, 10.0f},
        {{"Erosion Properties", "Dirt"}, "Thermal Erosion Cutoff", 1000,
         [](Tunables& t) -> float& { return t.rocks[0].thermalErosionCutoff; }, 1008.0f},
        {{"Erosion Properties", "Slate"}, "Regular Erosion Speed", 2000,
         [](Tunables& t) -> float& { return t.rocks[3].regularErosionSpeed; }, 10.0f},
    };
    for (const Case& c : cases) {
        // Has to be taken before the drag, since it holds whatever is live when it is constructed.
        Tunables before;
        const auto pageDriver = driver();
        pageDriver->drag(along(c.nodes, c.label), c.pixels);
        Tunables after;
        // The tolerance grows with the value, because the expected results run from 0.00017 to
        // 2100 and one fixed margin could not suit both ends.
        EXPECT_NEAR(c.value(after), c.expected, c.expected * 1e-5f) << c.nodes.back() << " " << c.label;
        // Copying the edited value into the old snapshot cancels the one permitted difference, so
        // the comparison that follows fails if the control touched anything else.
        c.value(before) = c.value(after);
        EXPECT_TRUE(before == after) << c.nodes.back() << " " << c.label << " changed another value";
        // Puts the values back at once, so that the next case drags from the start value its
        // expected result is worked out from.
        saved.makeCurrent();
    }
}

TEST_F(SimulationPageTest, TheFloodDisplaySwitchTogglesWithItsCheckbox) {
    const auto pageDriver = driver();
    // The switch is off after the reset in SetUp, so the first click turns it on and the second
    // turns it off again.
    pageDriver->click({"Flow", "Display Flood"});
    EXPECT_TRUE(simulationParameters().displayFlood);
    pageDriver->click({"Flow", "Display Flood"});
    EXPECT_FALSE(simulationParameters().displayFlood);
}

TEST_F(SimulationPageTest, EachRockTypeShowsTheControlsOfHowItErodes) {
    struct Case {
        const char* node;
        bool rockControls;
        bool chemicalControl;
    };
    // Dirt has only the regular and thermal controls; the three rocks also have the rock and
    // chemical ones.
    for (const Case& c : {Case{"Dirt", false, false}, Case{"Sandstone", true, true}, Case{"Igneous", true, true},
                          Case{"Slate", true, true}}) {
        const auto pageDriver = driver();
        // Only one rock's node is opened in each driver. The labels are the same under every rock,
        // so a second open node would hide a control missing from this one.
        pageDriver->openAlong({"Erosion Properties", c.node});
        const std::string shown = pageDriver->frame();
        EXPECT_NE(shown.find("Regular Erosion Speed"), std::string::npos) << c.node;
        EXPECT_NE(shown.find("Thermal Erosion Cutoff"), std::string::npos) << c.node;
        EXPECT_EQ(shown.find("Rock Erosion Speed") != std::string::npos, c.rockControls) << c.node;
        EXPECT_EQ(shown.find("Rock Erosion Cutoff") != std::string::npos, c.rockControls) << c.node;
        EXPECT_EQ(shown.find("Chemical Erosion Speed") != std::string::npos, c.chemicalControl) << c.node;
    }
}

TEST_F(SimulationPageTest, AStartValueAboveItsRangeIsShownAsItIs) {
    const auto pageDriver = driver();
    pageDriver->openAlong({"Flow"});
    pageDriver->openAlong({"Ice"});
    const std::string shown = pageDriver->frame();
    // 20.00 is the Ocean Deposit Multiplier, whose range ends at 10, and 0.20 is the Ablation
    // Rate, whose range ends at 0.1. Drawing must not pull either of them into range, as that
    // would change the simulation without an edit.
    EXPECT_NE(shown.find("20.00"), std::string::npos) << shown;
    EXPECT_NE(shown.find("0.20"), std::string::npos) << shown;
}

TEST_F(SimulationPageTest, TooltipsShowTheValueFirstDrawnAsTheDefault) {
    struct Case {
        PageDriver::Path nodes;
        const char* tooltipStart;
        const char* shows;
    };
    // The defaults are expected with each control's own number of decimals, so 0.000006 must not
    // be rounded to zero in its tooltip.
    const Case cases[] = {
        {{"Flow"}, "Global multiplier for how fast sediment deposits", "Default value is 20.00"},
        {{"Flow"}, "How much sand is eroded away", "Default value is 0.000006"},
        // Percent signs written doubled in the text show single.
        {{"Flow"}, "The influence from the previous step", "95% what it what the previous step and 5% the new"},
        {{"Flow"}, "The influence from the previous step", "Default value is 0.95"},
        {{"Erosion Properties", "Slate"}, "When the height difference between here and a neighbouring cell exceeds "
                                          "this value, this type will randomly turn into dirt", "randomly turn"},
    };
    for (const Case& c : cases) {
        const auto pageDriver = driver();
        pageDriver->openAlong(c.nodes);
        // Finds the control by how its tooltip begins, so a row can check a later part of the same
        // text.
        const std::string shown = pageDriver->shownWhenHovering(c.tooltipStart);
        EXPECT_NE(shown.find(c.shows), std::string::npos) << c.tooltipStart << "\n" << shown;
    }

    // An edit does not move the default the tooltip names.
    const auto pageDriver = driver();
    pageDriver->drag(along({"Flow"}, "Sand Erosion"), 10);
    // Ten pixels at 0.000001 each take the value from 0.000006 to 0.000016, which proves that the
    // edit took place before the tooltip is read again.
    EXPECT_NEAR(simulationParameters().waveErosion, 0.000016f, 1e-9f);
    const std::string shown = pageDriver->shownWhenHovering("How much sand is eroded away");
    EXPECT_NE(shown.find("Default value is 0.000006"), std::string::npos) << shown;
}

float uniformOf(const Kit::gl::GlslProg& program, const char* name) {
    // Starts at a value that no check here expects. If the program has no such uniform, OpenGL
    // reports an error and leaves the variable alone, so the comparison fails instead of passing
    // on leftover memory.
    GLfloat value = -1.0f;
    glGetUniformfv(program.getHandle(), program.getUniformLocation(name), &value);
    return value;
}

TEST_F(SimulationPageTest, AnEditReachesThePassesAtTheirNextDispatch) {
    const auto pageDriver = driver();
    // From 0.95 down by 30 steps of 0.01, which gives the 0.65 expected in the water pass.
    pageDriver->drag(along({"Flow"}, "Flow Percent"), -30);
    pageDriver->drag(along({"Lava"}, "Timestep"), 10);
    pageDriver->drag(along({"Erosion Properties", "Sandstone"}, "Chemical Erosion Speed"), 50);

    auto& shaders = Graphics::Shaders::Manager::instance();
    // The flow is worked out in the first water pass, erosion in the second.
    const auto flow = shaders.getComputeProgram(Simulation::Data::Operations::WaterFlowStep1::programName);
    // Called directly in place of running the pass: it copies the current tunables into the
    // program's uniforms, so the edits can be read back without any terrain.
    Simulation::Data::Operations::setWaterPassUniforms(*flow);
    EXPECT_NEAR(uniformOf(*flow, "FLOW_PERCENT"), 0.65f, 1e-6f);
    const auto erosion = shaders.getComputeProgram(Simulation::Data::Operations::WaterFlowStep2::programName);
    // The same function serves both water programs, and each is asked only for a uniform that it
    // uses itself.
    Simulation::Data::Operations::setWaterPassUniforms(*erosion);
    // Fifty pixels at 0.01 each raise the sandstone's start value of 2.0 to 2.5.
    EXPECT_NEAR(uniformOf(*erosion, "SANDSTONE_CHEMICAL_EROSION_SPEED"), 2.5f, 1e-6f);

    const auto lava = shaders.getComputeProgram(Simulation::Data::Operations::LavaFlowStep1::programName);
    Simulation::Data::Operations::setLavaUniforms(*lava);
    EXPECT_NEAR(uniformOf(*lava, "TIMESTEP"), 0.15f, 1e-6f);
    // Both passes name this uniform FLOW_PERCENT, but the lava has its own tunable, so it keeps
    // 0.95 although the water's was dragged to 0.65.
    EXPECT_NEAR(uniformOf(*lava, "FLOW_PERCENT"), 0.95f, 1e-6f);
}

} // namespace
