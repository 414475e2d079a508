// The terrain overlay's values reach every terrain program that reads them,
// and the land draws the brush circle from them.
#include "Display/TerrainOverlay.h"
#include "Graphics/Lighting.h"
#include "Graphics/Shaders/Manager.h"
#include "Graphics/Terrain/LandMesh.h"
#include "Graphics/Terrain/LandMeshPool.h"
#include "Graphics/Terrain/LandWorld.h"
#include "Platform/Kit/gl/Fbo.h"
#include "Platform/Kit/gl/GlslProg.h"
#include "Simulation/Biomes/Manager.h"
#include "Simulation/Data/Layers/BiomeIds.h"
#include "Simulation/Data/Layers/Layout.h"
#include "Simulation/Objects/Components/Currency.h"
#include "Simulation/Objects/Systems/GeneratesCurrency.h"
#include "Support/FromAbove.h"
#include "Support/GLTest.h"

#include <epoxy/gl.h>

#include <array>
#include <functional>
#include <vector>

namespace {

// Drives a Display::TerrainOverlay through its modes and checks the outcome in two ways: by
// reading the uniforms back from the terrain programs, and by drawing a small flat land from
// straight above and comparing pixels with a plain picture. The overlay keeps a record of its
// values and pushes them to programs that come from a shared shader manager, so what a test pushes
// is not tied to the life of its overlay. The tests that push a mode therefore finish by pushing
// mode 0. The order of calls matters for the currency, which reaches the programs only when a
// later call pushes the record.
struct Files {
    const char* vertex;
    const char* fragment;
};

// LandReadsTheBrushCircle takes the land by its place, index 0, so that entry has to stay first.
// Several entries share a vertex shader, but no two share a fragment shader, which is why the
// fragment's name is enough to identify a failure.
const Files terrainPrograms[] = {
    {"meshes/land.vert", "meshes/land.frag"},
    {"meshes/water.vert", "meshes/water.frag"},
    {"meshes/lava.vert", "meshes/lava.frag"},
    {"meshes/shader_mesh/vert.vert", "meshes/shader_mesh/topo.frag"},
    {"meshes/shader_mesh/vert.vert", "meshes/shader_mesh/highlight_area.frag"},
    {"meshes/ice.vert", "meshes/ice.frag"},
    {"meshes/shader_mesh/vert.vert", "meshes/shader_mesh/rainfall.frag"},
    {"meshes/land_opt.vert", "meshes/land_opt.frag"},
    {"default.vert", "meshes/land_near_points.frag"},
    {"default.vert", "meshes/land_distant_points.frag"},
};

// Reading back means something only while the manager hands out the same program objects the
// overlay writes to; a separately compiled copy would hold its own uniforms.
Kit::gl::GlslProgRef program(const Files& files) {
    return Graphics::Shaders::Manager::instance().getProgram(files.vertex, files.fragment);
}

// Room for four floats: a float or a vec2 fills the leading entries and leaves the rest at zero. A
// matrix uniform would write past the end. Callers check hasUniform first, since GL refuses to
// read a location of -1.
std::array<float, 4> floats(const Kit::gl::GlslProg& prog, const char* name) {
    std::array<float, 4> values{};
    glGetUniformfv(prog.getHandle(), prog.getUniformLocation(name), values.data());
    return values;
}

// Starts at -1, a value that no test here pushes as a mode or currency, so a read that wrote
// nothing cannot pass for a match.
int integer(const Kit::gl::GlslProg& prog, const char* name) {
    int value = -1;
    glGetUniformiv(prog.getHandle(), prog.getUniformLocation(name), &value);
    return value;
}

// Every program holds the record's values in the uniforms it declares.
void expectEveryProgramHolds(const Display::TerrainOverlay& overlay) {
    for (const Files& files : terrainPrograms) {
        SCOPED_TRACE(files.fragment);
        const auto prog = program(files);
        // A uniform that the program lacks is passed over without a failure, here and in the
        // checks below. LandReadsTheBrushCircle makes sure the land does not pass this way for the
        // brush's three values.
        if (prog->hasUniform("overlayMode")) {
            EXPECT_EQ(integer(*prog, "overlayMode"), overlay.overlayMode);
        }
        if (prog->hasUniform("intensityCurrency")) {
            EXPECT_EQ(integer(*prog, "intensityCurrency"), overlay.intensityCurrency);
        }
        if (prog->hasUniform("mousePosition")) {
            // Exact comparison works because a float uniform gives back the value it was set to,
            // with no conversion between.
            const auto position = floats(*prog, "mousePosition");
            EXPECT_EQ(position[0], overlay.mousePosition.x);
            EXPECT_EQ(position[1], overlay.mousePosition.y);
        }
        if (prog->hasUniform("mouseRadius")) {
            EXPECT_EQ(floats(*prog, "mouseRadius")[0], overlay.mouseRadius);
        }
        if (prog->hasUniform("buildingColour")) {
            EXPECT_EQ(floats(*prog, "buildingColour"), (std::array<float, 4>{overlay.buildingColour.r,
                                                                              overlay.buildingColour.g,
                                                                              overlay.buildingColour.b,
                                                                              overlay.buildingColour.a}));
        }
    }
}

// Adds nothing to GLTest; it groups these tests under a name and serves as the base of
// YieldingGround.
class TerrainOverlayTest : public GLTest {};

// Closes the gap left by expectEveryProgramHolds, which would stay green if the land shader
// stopped using one of these uniforms.
TEST_F(TerrainOverlayTest, LandReadsTheBrushCircle) {
    const auto land = program(terrainPrograms[0]);
    for (const char* name : {"overlayMode", "mousePosition", "mouseRadius"})
        EXPECT_TRUE(land->hasUniform(name)) << name;
}

TEST_F(TerrainOverlayTest, EachChangeReachesEveryTerrainProgram) {
    struct Case {
        const char* name;
        std::function<void(Display::TerrainOverlay&)> change;
        int mode;
        glm::vec2 position;
        float radius;
    };
    // The order counts. The second case sets the mode alone and expects the circle of the first,
    // (120, 340) with radius 64, to be there still.
    const Case cases[] = {
        {"brush", [](auto& o) { o.setOverlayMode(1); o.setMouse({120.0f, 340.0f}, 64.0f); }, 1, {120, 340}, 64},
        {"placing keeps the last circle", [](auto& o) { o.setOverlayMode(2); }, 2, {120, 340}, 64},
        {"leaving placing", [](auto& o) { o.setOverlayMode(0); o.setMouse({-99999.0f, -99999.0f}, 0.0f); }, 0,
         {-99999, -99999}, 0},
    };
    // One overlay serves all the cases; a new one for each would have no last circle to keep.
    Display::TerrainOverlay overlay;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change(overlay);
        // The record is held against the literals first, because expectEveryProgramHolds takes its
        // expected values from the record and could not tell that the record itself was wrong.
        EXPECT_EQ(overlay.overlayMode, c.mode);
        EXPECT_EQ(overlay.mousePosition, c.position);
        EXPECT_EQ(overlay.mouseRadius, c.radius);
        expectEveryProgramHolds(overlay);
    }
}

// Flat land seen from straight above, drawn with and without the brush.
TEST_F(TerrainOverlayTest, TheLandRingsTheBrushAndLeavesTheRestAsItWas) {
    // 128 pixels over 16 cells make 8 pixels a cell, or 0.125 land units a pixel. The circle below
    // spans 3 to 13 on both axes, which leaves untouched land on every side.
    constexpr int cells = 16, pixels = 128;
    constexpr glm::vec2 centre{8.0f, 8.0f};
    constexpr float radius = 5.0f;
    // Heights stand on the corners of cells, so 16 cells need 17 x 17 values.
    LandTest::LandWorld flat(glm::ivec2(cells), std::vector<float>((cells + 1) * (cells + 1), 2.0f), {});
    Graphics::Terrain::LandMeshPool pool(glm::ivec2(cells + 1), &flat);
    auto mesh = pool.getMesh(glm::ivec2(cells + 1), {0, 0, 0}, 1);
    mesh->fetchDataTextures(flat);
    auto target = Kit::gl::Fbo::create(pixels, pixels);
    Graphics::Lighting lighting;
    auto draw = [&] {
        return coloursFromAbove(target, {glm::vec2(cells)}, [&] { mesh->draw(lighting); }, glm::vec4(0, 0, 0, 1));
    };
    Display::TerrainOverlay overlay;
    // Mode 0 is pushed rather than assumed, as the programs may still hold a mode from earlier.
    overlay.setOverlayMode(0);
    const auto plain = draw();
    overlay.setOverlayMode(1);
    overlay.setMouse(centre, radius);
    const auto brushed = draw();

    saveScreenshot(brushed, pixels, pixels, "brush_circle.png");

    // Each pixel by its distance from the centre, in land units.
    int ringBrighter = 0, ringPixels = 0, insideBrighter = 0, insidePixels = 0, outsideChanged = 0;
    // Sums the three colours, 0 to 765, and leaves alpha out.
    auto brightness = [](const glm::u8vec4& p) { return int(p.r) + int(p.g) + int(p.b); };
    for (int row = 0; row < pixels; ++row)
        for (int column = 0; column < pixels; ++column) {
            // Takes the pixel's middle and turns the rows round: row 0, column 0 lies at (0.0625,
            // 15.9375), so rows run against the land's second axis.
            const glm::vec2 at{(column + 0.5f) * cells / pixels, cells - (row + 0.5f) * cells / pixels};
            const float d = glm::distance(at, centre);
            const int i = row * pixels + column;
            const int lift = brightness(brushed[i]) - brightness(plain[i]);
            // The band runs from 4.97 to 5.03, narrower than a pixel, so only pixels centred
            // almost on the circle count as ring. Those between it and half a unit to either side
            // are not judged, which leaves room for the width of the ring.
            if (std::abs(d - radius) < 0.03f) {
                ++ringPixels;
                ringBrighter += lift > 60;
            } else if (d < radius - 0.5f) {
                ++insidePixels;
                insideBrighter += lift > 0;
            } else if (d > radius + 0.5f) {
                outsideChanged += lift != 0;
            }
        }
    // With no ring pixels the next check would hold as 0 == 0.
    ASSERT_GT(ringPixels, 0);
    EXPECT_EQ(ringBrighter, ringPixels) << "the ring is light all the way round";
    // Whole-number arithmetic: of 4000 pixels inside, more than 3600 must be brighter.
    EXPECT_GT(insideBrighter, insidePixels * 9 / 10) << "the covered ground shows";
    EXPECT_EQ(outsideChanged, 0);

    // A chosen building's catchment: the same ring in the building's colour.
    overlay.buildingColour = {1.0f, 0.0f, 0.0f, 1.0f};
    // The colour was written straight to the field, so it has to be set before this call, whose
    // push takes it to the shader. Centre and radius stay as the brush left them.
    overlay.setOverlayMode(3);
    const auto catchment = draw();
    int ringRed = 0, catchmentOutsideChanged = 0;
    for (int row = 0; row < pixels; ++row)
        for (int column = 0; column < pixels; ++column) {
            const glm::vec2 at{(column + 0.5f) * cells / pixels, cells - (row + 0.5f) * cells / pixels};
            const float d = glm::distance(at, centre);
            const int i = row * pixels + column;
            const auto& p = catchment[i];
            // Red must lead both other colours by more than 60, which the light ring of the brush
            // would not do: (200, 150, 150) fails, as 200 is not above 210.
            if (std::abs(d - radius) < 0.03f)
                ringRed += p.r > p.g + 60 && p.r > p.b + 60;
            else if (d > radius + 0.5f)
                catchmentOutsideChanged += brightness(p) != brightness(plain[i]);
        }
    // ringPixels comes from the first loop and still fits, since both loops use the same circle
    // and the same band.
    EXPECT_EQ(ringRed, ringPixels) << "the ring takes the building's colour";
    EXPECT_EQ(catchmentOutsideChanged, 0);
    overlay.setOverlayMode(0);
}

// Flat land with one biome a column: column x wholly covered by the biome of
// id x, as the biome pass writes the layer (the id stored as id / 255 beside
// the coverage), drawn from straight above with the game's biomes manager
// serving the land its palette and its tables.
class YieldingGround : public TerrainOverlayTest {
protected:
    // The map is as many cells wide as there are biomes, so a new biome brings its own column. The
    // 8 pixels a cell are also written into forColumn and must change together with it.
    static constexpr int cells = Simulation::Data::Layers::BiomeIds::count, pixels = 8 * cells;

    void SetUp() override {
        TerrainOverlayTest::SetUp();
        // Called so that the manager exists before the land is drawn; the reference it returns is
        // not needed.
        Simulation::Biomes::Manager::instance();
        namespace Biome = Simulation::Data::Layers::Layout::Biome;
        // The second picture is copied while the first is still all zero, and it stays that way.
        std::vector<glm::u8vec4> first(cells * cells, glm::u8vec4(0)), second = first;
        for (int z = 0; z < cells; ++z)
            for (int x = 0; x < cells; ++x) {
                // The id goes in as a plain byte, and GL_RGBA8 reads it as a fraction: id 3
                // becomes 3 / 255. Ids must therefore fit in 0 to 255. A coverage of 255 reads as
                // 1.
                first[z * cells + x][Biome::biome1Id.channel] = std::uint8_t(x);
                first[z * cells + x][Biome::biome1Coverage.channel] = 255;
            }
        // Both rows of the biome layer are supplied. The second is all zero, so the biome in the
        // first has the column to itself.
        for (int row = 0; row < 2; ++row) {
            Graphics::Terrain::DataTexture biomes;
            biomes.texture = LandTest::rectangle((row == 0 ? first : second).data(), glm::ivec2(cells), GL_RGBA8);
            biomes.size = glm::ivec2(cells);
            biomes.resolution = 1;
            world.layers[{"biome", row}] = biomes;
        }
        mesh = pool.getMesh(glm::ivec2(cells + 1), {0, 0, 0}, 1);
        // Must follow the loop above, because the mesh takes its textures from the world's layers
        // at this point.
        mesh->fetchDataTextures(world);
    }
    void TearDown() override {
        // The currency goes first, since setting it pushes nothing; the mode change after it
        // carries the 0 to the programs.
        overlay.setIntensityCurrency(0);
        overlay.setOverlayMode(0);
        overlay.setMouse({-99999.0f, -99999.0f}, 0.0f);
    }

    std::vector<glm::u8vec4> draw() {
        return coloursFromAbove(target, {glm::vec2(cells)}, [&] { mesh->draw(lighting); }, glm::vec4(0, 0, 0, 1));
    }
    // The pixels of a column away from its edges, where the column's own
    // biome alone is drawn.
    template <typename Each>
    static void forColumn(int column, Each each) {
        // Skips two pixels at each end and keeps the middle four of a column's eight: column 3
        // covers pixels 24 to 31 and gives 26 to 29.
        for (int row = 2; row < pixels - 2; ++row)
            for (int x = column * 8 + 2; x < column * 8 + 6; ++x)
                each(row * pixels + x, glm::vec2((x + 0.5f) * cells / pixels, cells - (row + 0.5f) * cells / pixels));
    }

    // Has to be declared before the pool, which is built with its address.
    LandTest::LandWorld world{glm::ivec2(cells), std::vector<float>((cells + 1) * (cells + 1), 2.0f), {}};
    Graphics::Terrain::LandMeshPool pool{glm::ivec2(cells + 1), &world};
    // Stays empty until SetUp has put the biome layers into the world.
    std::shared_ptr<Graphics::Terrain::Mesh> mesh;
    Kit::gl::FboRef target = Kit::gl::Fbo::create(pixels, pixels);
    Graphics::Lighting lighting;
    Display::TerrainOverlay overlay;
};

// While a building is set down (mode 2) the land shows, over all of it, the
// ground that yields the building's currency, by the economy's own table:
// for every currency, a column changes where its biome yields and stays
// exactly as it was where it yields nothing. Fertile ground for a farm,
// forest for a lumberjack.
TEST_F(YieldingGround, WhileABuildingIsPlacedTheLandShowsWhereItsCurrencyIsYielded) {
    using Simulation::Objects::Components::Currency;
    using Simulation::Objects::Systems::GeneratesCurrency;
    overlay.setOverlayMode(0);
    const auto plain = draw();
    for (std::int32_t currency = 0; currency < std::int32_t(Currency::typeCount); ++currency) {
        SCOPED_TRACE(Currency::typeName(currency));
        // Currency before mode, as the mode change is what pushes both.
        overlay.setIntensityCurrency(currency);
        overlay.setOverlayMode(2);
        const auto shown = draw();
        if (currency == Currency::FOOD)
            saveScreenshot(shown, pixels, pixels, "fertile_ground.png");
        for (int biome = 0; biome < cells; ++biome) {
            // The expectation is read from the table itself, so retuning a yield needs no change
            // here unless it crosses the limits below.
            const float yield = GeneratesCurrency::yield(currency, biome);
            int changed = 0, greener = 0, count = 0;
            forColumn(biome, [&](int i, glm::vec2) {
                ++count;
                changed += shown[i] != plain[i];
                // Compares gains, not levels: from (100, 100) to (90, 120) in red and green, green
                // gains 20 and red loses 10, so the pixel counts as greener.
                greener += int(shown[i].g) - int(plain[i].g) > int(shown[i].r) - int(plain[i].r);
            });
            // Yields above 0 but below 0.1 are left unchecked, since a faint tint can round to the
            // same byte.
            if (yield == 0.0f) {
                EXPECT_EQ(changed, 0) << "biome " << biome << " yields nothing";
            } else if (yield >= 0.1f) {
                EXPECT_EQ(changed, count) << "biome " << biome << " yields " << yield;
                EXPECT_EQ(greener, count) << "biome " << biome << " shows green";
            }
        }
    }
}

// A building's catchment (mode 3) shades by its currency's yield only the
// ground inside its ring: fertile ground inside shows apart from the same
// catchment of a building that makes nothing, and nothing outside changes.
TEST_F(YieldingGround, ACatchmentShowsTheYieldInsideItsRingOnly) {
    using Simulation::Objects::Components::Currency;
    using Simulation::Objects::Systems::GeneratesCurrency;
    // Pixels counted as inside lie between 3.5 and 12.5 along x, so only biomes with ids 3 to 12
    // can contribute.
    constexpr glm::vec2 centre{8.0f, 8.0f};
    constexpr float radius = 5.0f;
    overlay.setOverlayMode(3);
    overlay.setMouse(centre, radius);
    // Drawn before this overlay is given a currency, so it shows the catchment without any shading
    // by yield.
    const auto makesNothing = draw();
    overlay.setIntensityCurrency(Currency::FOOD);
    // The mode is already 3; the call is repeated for its push, without which the programs would
    // not see the new currency.
    overlay.setOverlayMode(3);
    const auto farm = draw();
    int fertileInside = 0, shownInside = 0, changedOutside = 0;
    for (int biome = 0; biome < cells; ++biome) {
        const bool fertile = GeneratesCurrency::yield(Currency::FOOD, biome) >= 0.1f;
        forColumn(biome, [&](int i, glm::vec2 at) {
            const float d = glm::distance(at, centre);
            if (d < radius - 0.5f && fertile) {
                ++fertileInside;
                shownInside += farm[i] != makesNothing[i];
            } else if (d > radius + 0.5f) {
                changedOutside += farm[i] != makesNothing[i];
            }
        });
    }
    // Fails if no fertile biome has its column within the ring, where the equality below would
    // hold as 0 == 0.
    ASSERT_GT(fertileInside, 0);
    EXPECT_EQ(shownInside, fertileInside);
    EXPECT_EQ(changedOutside, 0);
}

// The currency that shades a catchment waits for the next push.
TEST_F(TerrainOverlayTest, TheIntensityCurrencyReachesTheProgramsWithTheNextPush) {
    Display::TerrainOverlay overlay;
    overlay.setOverlayMode(0);
    overlay.setIntensityCurrency(5);
    // A copy that stands for what the programs should still hold: the same record with the
    // currency of the last push, 0, in place of the waiting 5. Changing the copy's field pushes
    // nothing.
    Display::TerrainOverlay pushed = overlay;
    pushed.intensityCurrency = 0;
    expectEveryProgramHolds(pushed);
    // This push takes the waiting 5 along with the mode, so the overlay's own record now matches
    // the programs.
    overlay.setOverlayMode(3);
    expectEveryProgramHolds(overlay);
    overlay.setIntensityCurrency(0);
    overlay.setOverlayMode(0);
}

} // namespace
