// The brush: what each held frame sends the world, how strokes, buttons and
// tools shape it, the brush size and circle, and the sidebar's relays.
#include "WorldHarness.h"

#include "Util/Exception.h"
#include "Util/Input/Mappings.h"
#include "Util/Random.h"

#include <optional>
#include <random>
#include <string>

namespace {

using namespace BrushTest;
using Brush = Harness;

// Made-up mouse, key and sidebar signals drive the brush, and the edits it would hand the world
// are caught in the recording brush's applied list. A test usually chooses a tool through the
// sidebar, presses, runs frames and releases; a held frame gives at most one edit, which the
// scripted scenario may refuse. Tool, brush size and recorded edits last through a test, so the
// table-driven tests set or clear what they depend on before each row. Circle and view changes are
// read from the display manager instead.
constexpr glm::ivec2 here{160, 120};
// Further right than the other pixel, so the sloped land is higher here and a height tells which
// of the two it came from.
constexpr glm::ivec2 there{240, 60};
constexpr int linear = 1, equalise = 3, dirt = 0, water = 16, lava = 17, rainfall = 19;

TEST_F(Brush, StrengthGrowsEachHeldFrameUpToEightAndRestartsAfterRelease) {
    sidebar.editSelected.emit(tool(linear, dirt));
    stroke(here, 3);
    stroke(here, 1);
    ASSERT_EQ(brush->applied.size(), 4u);
    EXPECT_NEAR(brush->applied[0].magnitude, 1.2322f, 1e-3f) << "ln(512 / 23.5) x 0.4";
    // The factor for size 512 is ln(512 / 23.5) = 3.081, and the strength runs 0.4, 0.5, 0.6 over
    // the first stroke, giving about 1.233, 1.541 and 1.849.
    EXPECT_FLOAT_EQ(brush->applied[1].magnitude, amount(512.0f, 1));
    EXPECT_FLOAT_EQ(brush->applied[2].magnitude, amount(512.0f, 2));
    EXPECT_FLOAT_EQ(brush->applied[3].magnitude, amount(512.0f, 0)) << "a new stroke starts at 0.4";

    brush->applied.clear();
    // From 0.4 to 8 takes about 76 steps of 0.1, so 100 frames run well past the point where the
    // strength stops growing.
    stroke(here, 100);
    const float most = std::log(512.0f / 23.5f) * 8.0f;
    for (const WorldEdit& edit : brush->applied)
        EXPECT_LE(edit.magnitude, most * 1.000001f);
    EXPECT_FLOAT_EQ(brush->applied.back().magnitude, most);
}

TEST_F(Brush, EachToolAndButtonSendsItsAmount) {
    struct Case {
        const char* name;
        int method, object;
        float size;
        int button;
        std::optional<float> sent; // nothing: no edit reaches the world
        // How often editAdded and editRemoved fire during the one-frame stroke. They follow the
        // button, not the edit: equalise with the right button counts one removal although nothing
        // is sent.
        int added, removed;
    };
    const int left = Kit::MouseEvent::LEFT, right = Kit::MouseEvent::RIGHT;
    // Each stroke is one frame long, so the strength is 0.4 where it counts: size 512 sends about
    // 1.233, and size 20, taken as 64, sends ln(64 / 23.5) x 0.4, about 0.401. Equalise and
    // rainfall send fixed amounts whatever the size.
    const Case cases[] = {
        {"linear dirt", linear, dirt, 512.0f, left, amount(512.0f, 0), 1, 0},
        {"any size up to 64 is worth 64", linear, dirt, 20.0f, left, amount(64.0f, 0), 1, 0},
        {"equalise is always 16", equalise, dirt, 2000.0f, left, 16.0f, 1, 0},
        {"rainfall is always 1", 0, rainfall, 2000.0f, left, 1.0f, 1, 0},
        {"right button takes dirt away", linear, dirt, 512.0f, right, -amount(512.0f, 0), 0, 1},
        {"right button takes water away", linear, water, 512.0f, right, -amount(512.0f, 0), 0, 1},
        {"right button takes rainfall away", 0, rainfall, 512.0f, right, -1.0f, 0, 1},
        {"equalise cannot be taken back", equalise, dirt, 512.0f, right, std::nullopt, 0, 1},
        {"lava cannot be taken back", linear, lava, 512.0f, right, std::nullopt, 0, 1},
        {"lava can be poured", linear, lava, 512.0f, left, amount(512.0f, 0), 1, 0},
    };
    int added = 0, removed = 0;
    brush->editAdded.connect(*brush, [&](const bool&) { ++added; });
    brush->editRemoved.connect(*brush, [&](const bool&) { ++removed; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        brush->applied.clear();
        added = removed = 0;
        brush->setBrushSize(c.size);
        sidebar.editSelected.emit(tool(c.method, c.object));
        stroke(here, 1, c.button);
        EXPECT_EQ(added, c.added);
        EXPECT_EQ(removed, c.removed);
        // An empty optional must not be read below, so these rows end once it is clear that
        // nothing was sent.
        if (!c.sent) {
            EXPECT_TRUE(brush->applied.empty());
            continue;
        }
        // Stops the test on a wrong count, since the lines below index the first edit.
        ASSERT_EQ(brush->applied.size(), 1u);
        EXPECT_FLOAT_EQ(brush->applied[0].magnitude, *c.sent);
        EXPECT_EQ(brush->applied[0].method, c.method);
        EXPECT_EQ(brush->applied[0].object, c.object);
    }
}

TEST_F(Brush, ARefusedEditIsDroppedAndTheStrokeGoesOn) {
    sidebar.editSelected.emit(tool(linear, dirt));
    // One answer for each held frame. The second edit is dropped, so applied[1] comes from the
    // third frame, with strength 0.6 and an amount of about 1.849.
    scenario.answers = {true, false, true};
    stroke(here, 3);
    ASSERT_EQ(brush->applied.size(), 2u);
    EXPECT_FLOAT_EQ(brush->applied[0].magnitude, amount(512.0f, 0));
    EXPECT_FLOAT_EQ(brush->applied[1].magnitude, amount(512.0f, 2)) << "the refused frame still grew the strength";
    EXPECT_EQ(scenario.asked, std::vector<glm::ivec2>(3, here)) << "asked with the cursor's pixel";

    // The autoplayer's edits are not asked about.
    scenario.answers = {false};
    // The waiting refusal would drop this edit if the scenario were asked. It is applied as the
    // third edit, and the count of questions stays at three.
    brush->applyEdit(tool(equalise, water));
    EXPECT_EQ(brush->applied.size(), 3u);
    EXPECT_EQ(scenario.asked.size(), 3u);
}

TEST_F(Brush, AStrokeKeepsItsFirstHeightAndSeedWhereverTheCursorGoes) {
    sidebar.editSelected.emit(tool(linear, dirt));
    // The brush draws its seeds from the shared engine, so a second engine with the same start
    // foretells them. Reseeding comes just before the strokes because a draw in between would
    // shift the sequence.
    Util::reseedRandomEngine(Util::randomEngineSeed);
    std::mt19937 expected(Util::randomEngineSeed);
    // The low five bits keep a seed within 0 to 31.
    const auto firstSeed = std::int32_t(expected() & 31u);
    const auto secondSeed = std::int32_t(expected() & 31u);

    // Spelled out instead of using stroke(), because the cursor has to move between two frames of
    // the same stroke.
    press(here);
    frames(1);
    drag(there);
    frames(1);
    release(there);
    const glm::vec3 start = land.landPosition(window->toNormalisedPosition(here));
    const glm::vec3 end = land.landPosition(window->toNormalisedPosition(there));
    ASSERT_EQ(brush->applied.size(), 2u);
    EXPECT_EQ(brush->applied[0].position, start);
    // Only x and z follow the cursor; y stays at the height found where the stroke began.
    EXPECT_EQ(brush->applied[1].position, glm::vec3(end.x, start.y, end.z));
    EXPECT_EQ(brush->applied[0].randomSeed, firstSeed);
    EXPECT_EQ(brush->applied[1].randomSeed, firstSeed);

    stroke(there, 1);
    EXPECT_EQ(brush->applied[2].position, end) << "a new stroke takes the height under it";
    // The second number drawn, although the first stroke had two frames: a seed is drawn once for
    // each stroke, not for each frame.
    EXPECT_EQ(brush->applied[2].randomSeed, secondSeed);
}

TEST_F(Brush, BrushSizeStaysWithinItsBounds) {
    struct Case {
        const char* name;
        int object;
        float requested, kept;
    };
    // Sizes are held within 16 to 16384, and the lower bound is 384 for rainfall. The tool is
    // chosen before the size is set because that bound depends on it.
    const Case cases[] = {
        {"too small", dirt, 5.0f, 16.0f},       {"too large", dirt, 20000.0f, 16384.0f},
        {"within", dirt, 700.0f, 700.0f},       {"rainfall too small", rainfall, 100.0f, 384.0f},
        {"rainfall within", rainfall, 900.0f, 900.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        brush->applied.clear();
        sidebar.editSelected.emit(tool(0, c.object));
        brush->setBrushSize(c.requested);
        stroke(here, 1);
        ASSERT_EQ(brush->applied.size(), 1u);
        EXPECT_FLOAT_EQ(brush->applied[0].size, c.kept);
    }

    // A small brush grows to the rainfall bound when rainfall is chosen.
    brush->applied.clear();
    sidebar.editSelected.emit(tool(0, dirt));
    brush->setBrushSize(100.0f);
    // The signal carries only the preset number, yet it replaces the dirt tool: the brush makes a
    // rainfall edit with method 0 and puts the 2 in currentAttribute.
    sidebar.rainfallPresetSelected.emit(2);
    stroke(here, 1);
    ASSERT_EQ(brush->applied.size(), 1u);
    EXPECT_FLOAT_EQ(brush->applied[0].size, 384.0f);
    EXPECT_EQ(brush->applied[0].currentAttribute, 2);
    EXPECT_EQ(brush->applied[0].object, rainfall);
    EXPECT_EQ(brush->applied[0].method, 0);
}

TEST_F(Brush, ShiftWheelScalesTheBrushOnlyWithATool) {
    int cameraWheels = 0;
    window->addListener("camera", 0);
    // Stands in for the camera and counts the wheel events that the brush lets through.
    window->addMouseWheelListener("camera", [&](Kit::MouseEvent&) {
        ++cameraWheels;
        return true;
    });
    int resized = 0;
    brush->brushResized.connect(*brush, [&](const bool&) { ++resized; });
    const int shift = 304;

    struct Case {
        const char* name;
        bool withTool, withShift;
        float increment;
        bool taken;
        float size;
    };
    // A wheel step is worth a sixteenth of the size, and steps add up before scaling: two down
    // give 512 x (1 - 2 x 0.0625) = 448, where scaling twice by 0.9375 would give 450.
    const Case cases[] = {
        {"no tool", false, true, 1.0f, false, 512.0f},
        {"no shift", true, false, 1.0f, false, 512.0f},
        {"one step up", true, true, 1.0f, true, 512.0f * 1.0625f},
        {"two steps down", true, true, -2.0f, true, 512.0f * 0.875f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        brush->setBrushSize(512.0f);
        brush->applied.clear();
        // Cleared after the size is set, so that only the wheel's own effect is counted.
        resized = cameraWheels = 0;
        if (c.withTool)
            sidebar.editSelected.emit(tool(linear, dirt));
        else
            sidebar.editStopped.emit(true);
        key(shift, c.withShift);
        wheel(c.increment);
        key(shift, false);
        EXPECT_EQ(cameraWheels, c.taken ? 0 : 1);
        EXPECT_EQ(resized, c.taken ? 1 : 0);
        // The size is read from an edit, and an edit needs a tool, so one is chosen here even for
        // the row that ran without.
        sidebar.editSelected.emit(tool(linear, dirt));
        stroke(here, 1);
        ASSERT_EQ(brush->applied.size(), 1u);
        EXPECT_FLOAT_EQ(brush->applied[0].size, c.size);
    }
}

TEST_F(Brush, TheBrushTakesDragsAndHeldFramesFromTheCameraOnlyWithATool) {
    int cameraDrags = 0;
    window->addListener("camera", 0);
    window->addMouseDragListener("camera", [&](Kit::MouseEvent&) {
        ++cameraDrags;
        return true;
    });
    struct Case {
        const char* name;
        bool withTool;
        int button;
        bool taken;
        bool edits;
    };
    // With a tool the left and right buttons belong to the brush, while the middle one still drags
    // the camera. A drag that is not taken reaches the camera listener once.
    const Case cases[] = {
        {"left with a tool", true, Kit::MouseEvent::LEFT, true, true},
        {"right with a tool", true, Kit::MouseEvent::RIGHT, true, true},
        {"middle with a tool", true, Kit::MouseEvent::MIDDLE, false, false},
        {"left without a tool", false, Kit::MouseEvent::LEFT, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        brush->applied.clear();
        cameraDrags = 0;
        if (c.withTool)
            sidebar.editSelected.emit(tool(linear, dirt));
        else
            sidebar.editStopped.emit(true);
        press(here, c.button);
        drag(there, c.button);
        EXPECT_EQ(cameraDrags, c.taken ? 0 : 1);
        // Two frames give exactly two edits: the press and the drag before them send none of their
        // own.
        frames(2);
        release(there, c.button);
        EXPECT_EQ(brush->applied.size(), c.edits ? 2u : 0u);
    }
}

TEST_F(Brush, TheCircleFollowsTheCursorAndLeavesWithTheTool) {
    // A reference, so each check below reads the overlay as it is at that moment.
    const Display::TerrainOverlay& overlay = manager.terrainOverlay;
    EXPECT_EQ(overlay.overlayMode, 1);
    EXPECT_EQ(overlay.mousePosition, glm::vec2(-1000.0f)) << "out of sight until a tool is chosen";
    EXPECT_EQ(overlay.mouseRadius, 0.0f);

    move(here);
    EXPECT_FALSE(handled);
    EXPECT_EQ(overlay.mousePosition, glm::vec2(-1000.0f)) << "no circle without a tool";

    sidebar.editSelected.emit(tool(linear, dirt));
    move(there);
    EXPECT_FALSE(handled) << "moves go on to the camera";
    const glm::vec3 point = land.landPosition(window->toNormalisedPosition(there));
    EXPECT_EQ(overlay.mousePosition, glm::vec2(point.x, point.z));
    // No size has been set yet in this test, so this is the size the brush starts with.
    EXPECT_EQ(overlay.mouseRadius, 512.0f);

    // The camera moved under a still cursor: the next frame finds the land again.
    land.raised = 50.0f;
    brush->setBrushSize(300.0f);
    // No mouse event comes between the new size and the check, so the circle has to be brought up
    // to date without one.
    brush->step({});
    EXPECT_EQ(overlay.mouseRadius, 300.0f);

    // Unlike preset 2, which picks the rainfall tool, these two put the tool away: the circle goes
    // far off the map and strokes send nothing. A tool is chosen again in each pass so that there
    // is one to put away.
    for (int attribute : {8, 11}) {
        SCOPED_TRACE(attribute);
        sidebar.editSelected.emit(tool(linear, dirt));
        sidebar.rainfallPresetSelected.emit(attribute);
        EXPECT_EQ(overlay.mousePosition, glm::vec2(-9999999.0f));
        EXPECT_EQ(overlay.mouseRadius, 0.0f);
        EXPECT_FALSE(brush->active);
        brush->applied.clear();
        stroke(here, 2);
        EXPECT_TRUE(brush->applied.empty());
    }
}

TEST_F(Brush, HeldBrushKeysResizeTheBrushEachFrame) {
    using Util::Input::Action;
    const auto& mappings = Util::Input::mappings();
    struct Case {
        const char* name;
        Action action;
        float factor;
    };
    const Case cases[] = {{"decrease", Action::BrushDecrease, 0.95f}, {"increase", Action::BrushIncrease, 1.05f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sidebar.editSelected.emit(tool(linear, dirt));
        brush->setBrushSize(1000.0f);
        const auto& keys = mappings.at(c.action).keys;
        // All the keys mapped to the action go down together, and a step still scales the size
        // only once.
        for (int code : keys)
            key(code, true);
        brush->step({});
        brush->step({});
        for (int code : keys)
            key(code, false);
        // With the keys up this step must leave the size alone. Two scaled steps take 1000 to
        // 902.5 or 1102.5.
        brush->step({});
        EXPECT_FLOAT_EQ(manager.terrainOverlay.mouseRadius, 1000.0f * c.factor * c.factor);
    }
}

TEST_F(Brush, SidebarViewAndRainfallChoicesReachTheDisplayAndTheWorld) {
    sidebar.renderGroupSelected.emit(2);
    EXPECT_EQ(manager.renderGroup, 2);

    // Reversed, so that each entry differs from its index and an untouched identity mapping could
    // not pass.
    const std::array<std::int32_t, 8> mappings{7, 6, 5, 4, 3, 2, 1, 0};
    sidebar.rainfallSeasonsChanged.emit(mappings);
    EXPECT_EQ(world.world->config.rainfall.attributeMappings, mappings);
    // The edit is sent although no tool was chosen. Its size and magnitude are zero, so it carries
    // no amount of rain.
    ASSERT_EQ(brush->applied.size(), 1u) << "the rainfall layer is mapped anew";
    const WorldEdit& remap = brush->applied[0];
    EXPECT_EQ(remap.object, rainfall);
    EXPECT_EQ(remap.method, 0);
    EXPECT_EQ(remap.magnitude, 0.0f);
    EXPECT_EQ(remap.size, 0.0f);
    EXPECT_TRUE(scenario.asked.empty()) << "re-mapping is not the player's edit";
}

TEST_F(Brush, RegistersItselfAndLetsGoOfTheWindowWhenDestroyed) {
    // The fixture adds only the world, the manager and the window, so the brush must have added
    // itself.
    EXPECT_EQ(&registry.get<Controls::World>(), brush.get());
    sidebar.editSelected.emit(tool(linear, dirt));
    // Destroyed with a tool still chosen, when a living brush would have taken the drag below.
    brush.reset();
    press(here);
    drag(there);
    // Each mouse call overwrites the flag, so this speaks for the drag.
    EXPECT_FALSE(handled);
    frames(1);
    release(there);
    // The sidebar outlives the brush: its signals reach nothing now.
    sidebar.editSelected.emit(tool(linear, dirt));
    // These last calls have no expectation of their own; the test passes if they do not reach the
    // destroyed brush.
    sidebar.rainfallSeasonsChanged.emit({});
}

TEST_F(Brush, WithoutTheScenarioOrTheHudThereIsNoBrush) {
    struct Case {
        const char* name;
        bool withScenario, withSidebar;
    };
    const Case cases[] = {{"no scenario", false, true}, {"no HUD", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Holds at most one of the two components the constructor looks for, and keeps it alive
        // during the attempt.
        std::vector<std::unique_ptr<Util::Object>> owned;
        if (c.withScenario)
            owned.push_back(std::make_unique<ScriptedScenario>());
        if (c.withSidebar)
            owned.push_back(std::make_unique<SidebarStandIn>());
        try {
            Controls::World made(window, registry, land, owned);
            ADD_FAILURE() << "made without a component";
        } catch (const ::Exception& error) {
            // rfind with position 0 finds the text only at the very start, so this checks the
            // beginning of the message and leaves the rest open.
            EXPECT_EQ(std::string(error.what()).rfind("Do not have component", 0), 0u) << error.what();
        }
    }

    // Here both components are present, but the registry has no display manager, and the
    // constructor must throw rather than go on without one.
    Util::ObjectRegistry withoutDisplay;
    withoutDisplay.add(world.world.get());
    EXPECT_THROW(Controls::World(window, withoutDisplay, land, components()), ObjectNotFound);
}

} // namespace
