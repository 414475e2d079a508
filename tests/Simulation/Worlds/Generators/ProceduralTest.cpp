// The procedural maps: the noise, the factory's names, every formula against
// an independent implementation, and the cells the test maps are known by.
#include "Simulation/Data/Layers/RockProperties.h"
#include "Simulation/Worlds/Config/Root.h"
#include "Simulation/Worlds/Generators/Factory.h"
#include "Simulation/Worlds/Generators/Slope4.h"
#include "Simulation/Worlds/Generators/ValueNoise.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

using namespace Simulation::Worlds;
using Generators::Factory;
using Generators::Generator;

// Dimensions are in map units here, not cells: 4096 at the default resolution of 16 is 256 cells a
// side.
Config::Root mapConfig(glm::ivec2 dimensions, std::int32_t seed = 0, std::int32_t resolution = 16) {
    Config::Root config;
    config.setup.dimensions = dimensions;
    config.setup.seed = seed;
    config.setup.resolution = resolution;
    return config;
}

// The first value of a water cell is the height of the land.
float land(Generator& generator, const Config::Root& config, glm::ivec2 p) {
    return generator.waterCell(config, p).values[0];
}

TEST(ValueNoise, IsTheCornerValueAtWholeNumbersAndBlendsBetween) {
    // This fixed number ties down the corner values themselves; the checks after it only compare
    // the noise with its own corners.
    EXPECT_NEAR(Generators::valueNoise(0.0, 0.0, 0), -0.28179098, 5e-9);
    // Negative corners are included, and y differs from x so that swapped axes would show.
    for (int i : {-3, 0, 7, 1000})
        EXPECT_DOUBLE_EQ(Generators::valueNoise(i, 2 * i, 0), Generators::cornerValue(i, 2 * i)) << i;
    // Halfway between two corners along x the blend is their mean.
    EXPECT_NEAR(Generators::valueNoise(0.5, 0.0, 0),
                (Generators::cornerValue(0, 0) + Generators::cornerValue(1, 0)) / 2.0, 1e-7);
    // A seed near the top of the range wraps instead of overflowing.
    EXPECT_TRUE(std::isfinite(Generators::valueNoise(1e4, 1e4, 2147483647)));
}

TEST(GeneratorFactory, KnowsEachNameExactlyAndNothingElse) {
    const std::vector<std::string> expected{"slope",   "slope2", "slope3", "quillmere slope", "bowl",
                                            "islands", "retro",  "flat",   "random",          "cliff",
                                            "biomes",  "display_performance_test", "export test", "mountains"};
    // The list is compared in order, so a new generator has to be added here at the same place as
    // in the factory.
    EXPECT_EQ(Factory::names(), expected);
    for (const auto& name : expected)
        EXPECT_NE(Factory::create(name), nullptr) << name;
    // Near misses: neither case, a trailing space nor an underscore in place of a space may be
    // forgiven.
    for (const char* name : {"Slope", "slope ", "export_test", "display performance test", ""}) {
        // Caught by hand because the message is checked as well as the type. Reaching the line
        // after the call means nothing was thrown.
        try {
            Factory::create(name);
            ADD_FAILURE() << "'" << name << "' made a generator";
        } catch (const Factory::GeneratorNotFound& error) {
            EXPECT_STREQ(error.what(), "Generator name not recongised");
        }
    }
    // Ice is a property of the single map, while rainfall is left off by all of them.
    EXPECT_TRUE(Factory::create("slope")->generatesIce);
    EXPECT_FALSE(Factory::create("slope2")->generatesIce);
    for (const auto& name : expected)
        EXPECT_FALSE(Factory::create(name)->generatesRainfall) << name;
}

// One case is both a generator to run here and one line of input for the reference script. The
// ramp parameters are text for the script alone; the test below sets the same three numbers in
// code, so both must change together.
struct FormulaCase {
    std::string name;
    glm::ivec2 dimensions;
    std::int32_t seed;
    std::int32_t resolution;
    std::string rampParameters; // the third slope's top, bottom and noise, when set
};

// Corners, the centre, the last whole step and a position past it.
std::vector<glm::ivec2> positionsOn(glm::ivec2 d) {
    // The last whole step rounds down to a multiple of 16: on a map 1000 wide, 999 / 16 × 16 is
    // 992. The fixed position (777, 313) is no multiple of 16 and needs a map larger than that,
    // which every case has.
    return {{0, 0},           {d.x - 1, 0},          {0, d.y - 1},
            {d.x - 1, d.y - 1}, {d.x / 2, d.y / 2},  {d.x / 3, d.y / 7},
            {(d.x - 1) / 16 * 16, 96}, {777, 313}};
}

// The heights the independent implementation gives, a list per case; empty
// when the script could not run.
std::vector<std::vector<float>> referenceHeights(const std::vector<FormulaCase>& cases) {
    TempFolder folder;
    const auto input = folder.path() / "cases.txt", output = folder.path() / "heights.txt";
    {
        // The inner block closes the file, so all lines are written out before the script reads
        // them.
        std::ofstream file(input);
        for (const auto& c : cases) {
            // A line reads name|width height seed resolution parameters|x,y x,y and so on. Bars
            // part the fields because a name such as "quillmere slope" has a space in it.
            file << c.name << "|" << c.dimensions.x << " " << c.dimensions.y << " " << c.seed << " " << c.resolution
                 << " " << c.rampParameters << "|";
            for (const auto& p : positionsOn(c.dimensions))
                file << p.x << "," << p.y << " ";
            file << "\n";
        }
    }
    const std::string command = "python3 '" DURNHOLT_TEST_FIXTURES "/generators/procedural_heights.py' < '" +
                                input.string() + "' > '" + output.string() + "'";
    // A missing interpreter or a failing script gives an empty list, which the caller notices by
    // its length.
    if (std::system(command.c_str()) != 0)
        return {};
    std::ifstream file(output);
    std::vector<std::vector<float>> result;
    // The script answers with one line per case in the order of the input; nothing in the output
    // names the case.
    for (std::string line; std::getline(file, line);) {
        std::istringstream values(line);
        // Reading stops at the first word that is not a number, so a garbled line comes out short
        // and fails the caller's size check.
        result.emplace_back(std::istream_iterator<float>(values), std::istream_iterator<float>());
    }
    return result;
}

TEST(ProceduralGenerators, HeightsMatchAnIndependentImplementationOfTheFormulas) {
    // Beyond the plain square maps, the cases cover uneven sizes, a negative seed, one close to
    // the largest 32-bit value, and resolutions of 4 and 8.
    const std::vector<FormulaCase> cases{
        {"slope", {4096, 4096}, 0, 16, ""},          {"slope", {1000, 600}, -77, 16, ""},
        {"slope2", {4096, 2048}, 12345, 16, ""},     {"slope3", {4096, 4096}, 0, 16, ""},
        {"quillmere slope", {2048, 2048}, 3, 4, ""},  {"quillmere slope", {2048, 1024}, 9, 16, "50 -10 3"},
        {"bowl", {4096, 4096}, 99, 16, ""},          {"islands", {1000, 600}, 2147483600, 16, ""},
        {"retro", {4096, 4096}, 0, 16, ""},          {"retro", {1000, 600}, 5, 8, ""},
        {"cliff", {4096, 4096}, 42, 16, ""},         {"biomes", {1024, 1024}, 0, 16, ""},
        {"mountains", {8192, 4096}, 7, 16, ""},
    };
    const auto expected = referenceHeights(cases);
    // Must stop the test: the loop indexes the expected heights by case.
    ASSERT_EQ(expected.size(), cases.size()) << "the reference script failed";
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        auto generator = Factory::create(c.name);
        // The cast is to a reference, so it throws if the factory hands out another type under
        // this name.
        if (!c.rampParameters.empty())
            dynamic_cast<Generators::Slope4&>(*generator).setParameters(50.0f, -10.0f, 3.0f);
        const auto config = mapConfig(c.dimensions, c.seed, c.resolution);
        const auto positions = positionsOn(c.dimensions);
        ASSERT_EQ(expected[i].size(), positions.size()) << c.name;
        // The tolerance follows the height, as float precision does: a height of 200 may differ by
        // 0.0004, while heights below 1 share the fixed 0.000002.
        for (std::size_t j = 0; j < positions.size(); ++j)
            EXPECT_NEAR(land(*generator, config, positions[j]), expected[i][j],
                        2e-6f * std::max(1.0f, std::abs(expected[i][j])))
                << c.name << " seed " << c.seed << " at " << positions[j].x << "," << positions[j].y;
    }
}

TEST(ProceduralGenerators, TheTestMapsHaveTheirKnownCells) {
    const auto big = mapConfig({4096, 4096});
    auto slope3 = Factory::create("slope3");
    EXPECT_NEAR(land(*slope3, big, {0, 0}), -102.4f, 1e-3f);
    EXPECT_NEAR(land(*slope3, big, {0, 2048}), -204.8f, 1e-3f);
    // Both positions share their y, so the difference leaves only the climb along x: 0.1 for each
    // map unit.
    EXPECT_NEAR(land(*slope3, big, {1000, 2048}) - land(*slope3, big, {0, 2048}), 100.0f, 1e-2f);

    auto flat = Factory::create("flat");
    for (glm::ivec2 p : {glm::ivec2(0, 0), glm::ivec2(4095, 17)})
        EXPECT_EQ(land(*flat, big, p), 15.0f);

    // The striped map: biome b over x in [64 b, 64 (b + 1)) of a 1024-wide map.
    auto biomes = Factory::create("biomes");
    // Sixteen stripes of 64 units fill the 1024. The positions below are the two sides of the
    // first border and the two ends of the last stripe.
    const auto striped = mapConfig({1024, 1024});
    // The biome call takes the water cell of its position; a default one is enough for these maps.
    const Generator::WaterFormat none;
    // The biome number is stored as a fraction of 255, so biome 1 reads as 1 / 255.
    EXPECT_FLOAT_EQ(biomes->biomeCell(striped, {63, 5}, none).values[0], 0.0f);
    EXPECT_FLOAT_EQ(biomes->biomeCell(striped, {64, 5}, none).values[0], 1.0f / 255.0f);
    EXPECT_FLOAT_EQ(biomes->biomeCell(striped, {960, 5}, none).values[0], 15.0f / 255.0f);
    EXPECT_FLOAT_EQ(biomes->biomeCell(striped, {1023, 5}, none).values[0], 15.0f / 255.0f);

    // The export scene at one map unit a cell.
    auto raster = Factory::create("export test");
    // With a resolution of 1 a position is also the cell's index, so the coordinates below can be
    // read as cells of the scene.
    const auto fine = mapConfig({64, 64}, 0, 1);
    EXPECT_EQ(land(*raster, fine, {6, 1}), 32.0f);
    for (glm::ivec2 p : {glm::ivec2(3, 3), glm::ivec2(3, 4)}) {
        const auto cell = raster->waterCell(fine, p);
        EXPECT_EQ(cell.values[0], 8.0f);
        EXPECT_EQ(cell.values[1], 1.0f);
    }
    // Right beside the two cells at height 8 the land is twice as high.
    EXPECT_EQ(land(*raster, fine, {4, 3}), 16.0f);
    // Away from the stream the offset is fixed: zeros with a 1 at the end.
    EXPECT_EQ(raster->waterOffsetCell({5, 9}).values, (std::array<float, 4>{0.0f, 0.0f, 0.0f, 1.0f}));
    const auto onStream = raster->waterOffsetCell({5, 5});
    // Asking twice for one position must give one answer, so the result cannot depend on how many
    // cells were drawn before it.
    EXPECT_EQ(onStream.values, raster->waterOffsetCell({5, 5}).values) << "each position draws from its own seed";
    EXPECT_LE(std::abs(onStream.values[0]), 0.4f);
    EXPECT_FLOAT_EQ(raster->biomeCell(fine, {0, 0}, none).values[0], 15.0f / 255.0f);
}

TEST(ProceduralGenerators, TheRampWithoutNoiseIsTheBareRamp) {
    auto generator = Factory::create("quillmere slope");
    // With the noise at 0 only the ramp from top 50 to bottom -10 is left.
    dynamic_cast<Generators::Slope4&>(*generator).setParameters(50.0f, -10.0f, 0.0f);
    const auto config = mapConfig({2048, 1024}, 9, 16);
    // The height depends on x alone: -10 at x 0, and -10 + 60 × 0.5 = 20 at x 1024. The differing
    // y values and the seed of 9 must leave no trace.
    for (glm::ivec2 p : {glm::ivec2(0, 0), glm::ivec2(1024, 500), glm::ivec2(2047, 1023)})
        EXPECT_FLOAT_EQ(land(*generator, config, p), -10.0f + 60.0f * (static_cast<float>(p.x) / 2048.0f))
            << p.x << "," << p.y;
}

TEST(ProceduralGenerators, TwoRandomMapsComeOutTheSame) {
    const auto config = mapConfig({256, 256});
    // The generator is created inside the lambda because that is what restarts the random
    // sequence; one made outside would carry on where the first run ended. Heights and offsets are
    // drawn in the same order each time, as both take from that sequence.
    auto heightsAndOffsets = [&] {
        auto random = Factory::create("random"); // reseeds the shared generator
        std::vector<float> values;
        for (int x = 0; x < 256; x += 16)
            for (int y = 0; y < 256; y += 16) {
                values.push_back(land(*random, config, {x, y}));
                const auto offset = random->waterOffsetCell({x, y});
                // Each cell adds five values, its height and then the four of its offset, which is
                // the stride of the loop below.
                values.insert(values.end(), offset.values.begin(), offset.values.end());
            }
        return values;
    };
    const auto first = heightsAndOffsets();
    EXPECT_EQ(first, heightsAndOffsets());
    // Index i is a cell's height and i + 1 the first value of its offset.
    for (std::size_t i = 0; i < first.size(); i += 5) {
        EXPECT_GE(first[i], 0.0f);
        EXPECT_LT(first[i], 32.0f);
        EXPECT_LT(first[i + 1], 0.5f);
    }
}

// The rock column under land of a given height, by geology mode.
struct GeologyCase {
    std::int32_t mode;
    float height;
    float type, depth;
    std::array<int, 8> layers; // types from the top down; empty words when 0
};

TEST(GeneratorBase, LaysRockByTheGeologyMode) {
    using Simulation::Data::Layers::RockProperties;
    // Mode 2 alternates two rocks in layers 200 thick, and the top layer gets what the height
    // leaves over a multiple of 200. A height of 450 is two full layers and 50 of type 1; 210 is
    // one layer and 10 of type 2. The layers beneath begin with the other type. Land below 0 gets
    // a top layer of depth 0. Modes 0 and 1 use a single rock, type 1 or type 2.
    const std::vector<GeologyCase> cases{
        {2, -50.0f, 1.0f, 0.0f, {2, 1, 2, 1, 2, 1, 2, 1}},
        {2, 450.0f, 1.0f, 50.0f, {2, 1, 2, 1, 2, 1, 2, 1}},
        {2, 210.0f, 2.0f, 10.0f, {1, 2, 1, 2, 1, 2, 1, 2}},
        {0, 300.0f, 1.0f, 9999.0f, {}},
        {1, 300.0f, 2.0f, 9999.0f, {}},
    };
    auto generator = Factory::create("flat");
    for (const auto& c : cases) {
        auto config = mapConfig({256, 256});
        config.geology.geology = c.mode;
        Generator::WaterFormat water;
        water.values[0] = c.height;
        const auto cell = generator->rockPropertiesCell(config, {0, 0}, water);
        EXPECT_EQ(cell.values[0], 0.0f);
        EXPECT_EQ(cell.values[1], 32.0f);
        EXPECT_EQ(cell.values[2], c.type) << "mode " << c.mode << " at " << c.height;
        EXPECT_FLOAT_EQ(cell.values[3], c.depth) << "mode " << c.mode << " at " << c.height;
        // The eight layers are packed two to a word and travel in the cell's last four floats. The
        // cast takes their bits unchanged; a conversion by value would destroy them.
        std::array<std::uint32_t, 4> words;
        for (int i = 0; i < 4; ++i)
            words[i] = std::bit_cast<std::uint32_t>(cell.values[4 + i]);
        // A first type of 0 marks the cases with a single rock, which have no layers to compare.
        if (c.layers[0] == 0) {
            // One rock all the way down: every packed half reads as no layer,
            // so the exports find the soil and the mode's rock only.
            for (const auto& layer : RockProperties::unpackLayers(words))
                EXPECT_FALSE(layer.flag) << "mode " << c.mode;
            continue;
        }
        const auto layers = RockProperties::unpackLayers(words);
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(layers[i].type, c.layers[i]) << "layer " << i;
            EXPECT_EQ(layers[i].depth, 200.0f);
            EXPECT_FALSE(layers[i].flag);
        }
    }
}

TEST(GeneratorBase, GivesTheDefaultCellsOfANewWorld) {
    auto generator = Factory::create("flat");
    const auto config = mapConfig({256, 256});
    const auto biome = generator->biomeCell(config, {3, 3}, {});
    // This is 15 / 255, biome 15 in the form the striped map uses.
    EXPECT_FLOAT_EQ(biome.values[0], 0.05882353f);
    EXPECT_EQ(biome.values[1], 1.0f);
    for (int i = 2; i < 12; ++i)
        EXPECT_EQ(biome.values[i], 0.0f) << i;
    const auto rain = generator->rainfallCell(config, {3, 3});
    // The first nine rainfall values share one default, and the tenth stays at 0.
    for (int i = 0; i < 9; ++i)
        EXPECT_FLOAT_EQ(rain.values[i], 0.1f);
    EXPECT_EQ(rain.values[9], 0.0f);
    EXPECT_EQ(generator->iceCell(config, {3, 3}).values, (std::array<float, 8>{}));
    EXPECT_EQ(generator->waterOffsetCell({3, 3}).values, (std::array<float, 4>{}));
    auto registry = generator->createRegistry();
    EXPECT_EQ(registry.size(), 0u);
}

TEST(GeneratorBase, TheCliffIsHardRockJustBeforeItsStep) {
    auto cliff = Factory::create("cliff");
    const auto config = mapConfig({4096, 4096}, 1);
    int hard = 0, soft = 0;
    // A single row is enough to meet the step: 64 columns, 64 units apart.
    for (int x = 0; x < 4096; x += 64) {
        const glm::ivec2 p(x, 2000);
        const auto cell = cliff->rockPropertiesCell(config, p, cliff->waterCell(config, p));
        // The packed layers are the same in hard and soft columns alike. They are compared as
        // bits, since as floats the numbers would mean nothing.
        for (int i = 4; i < 8; ++i)
            EXPECT_EQ(std::bit_cast<std::uint32_t>(cell.values[i]), 0xC420C820u);
        // Type 2 marks the hard columns: bare of soil, with a top layer of 128. The others carry
        // 200 of soil over one rock that goes all the way down.
        if (cell.values[2] == 2.0f) {
            ++hard;
            EXPECT_EQ(cell.values[1], 0.0f);
            EXPECT_EQ(cell.values[3], 128.0f);
        } else {
            ++soft;
            EXPECT_EQ(cell.values[1], 200.0f);
            EXPECT_EQ(cell.values[3], 9999.0f);
        }
    }
    // Both kinds must turn up, or one branch above would have passed without ever being run.
    EXPECT_GT(hard, 0);
    EXPECT_GT(soft, 0);
}

} // namespace
