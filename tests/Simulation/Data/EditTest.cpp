/*
 * Checks what brush strokes and rainfall presets do to a small simulated world, by running the
 * real passes and reading the layers back. The edit tests start from a uniform plain, apply
 * strokes at its centre and compare the six quantities of a cell inside the brush with those of
 * cells outside it. The preset tests need no world: they examine the option records and the random
 * draws behind them. The rainfall tests build on the same plain, dispatch a preset, copy or
 * stroke, and decode the 16-bit rainfall rows. Random draws and simulation parameters are shared
 * by the whole process, so tests that depend on either one's state set or restore it themselves.
 */
#include "ClimateWorld.h"

#include "Simulation/Data/Operations/CopyRainfall.h"
#include "Simulation/Data/Operations/Edit.h"
#include "Simulation/Data/Operations/EditRainfall.h"
#include "Simulation/Data/Operations/SetRainfall.h"
#include "Simulation/Data/SimulationParameters.h"
#include "Simulation/Worlds/WorldEdit.h"
#include "Support/GLTest.h"
#include "Util/Assert.h"
#include "Util/Random.h"

#include <cmath>
#include <random>
#include <string>
#include <vector>

using namespace ClimateWorldSupport;
using Simulation::Data::SimulationParameters;
using Simulation::Data::simulationParameters;
using Simulation::Data::Operations::CopyRainfall;
using Simulation::Data::Operations::Edit;
using Simulation::Data::Operations::EditRainfall;
using Simulation::Data::Operations::SetRainfall;
using Simulation::Worlds::EditMethod;
using Simulation::Worlds::EditObject;
using Simulation::Worlds::WorldEdit;

namespace {

// Whether a soft check with this message has failed in this process.
bool assertReported(const std::string& message) {
    // Matches at position 0 only, and the added space makes the message end on a word boundary.
    // Reports are kept per process, so a match may also stem from an earlier test.
    for (const auto& seen : Util::reportedAssertTexts())
        if (seen.rfind(message + " ", 0) == 0)
            return true;
    return false;
}

// A brush of size 10 around the centre reaches cells 22 to 42, well clear of the borders, so edge
// handling plays no part in the stroke tests.
constexpr glm::ivec2 worldSize{64, 64};
constexpr glm::ivec2 centre{32, 32};
constexpr float plainHeight = 10.0f;
// Part of the 10 units of land, not on top of it: a stroke that adds 2 of dirt is expected to give
// land 12 and dirt 6.
constexpr float plainDirt = 4.0f;
constexpr float plainRock = 2.0f; // sandstone

// What a stroke may change at one cell.
struct Quantities {
    // The defaults describe the untouched plain, so an empty initialiser in a table of
    // expectations means "nothing changed" and a short one leaves the remaining quantities as they
    // were.
    float land = plainHeight;
    float water = 0.0f;
    float dirt = plainDirt;
    float rockType = plainRock;
    float lava = 0.0f; // waiting to come out
    float ice = 0.0f;
};

// Printed with each failed comparison, so that one wrong quantity is seen together with the other
// five.
std::string describe(const Quantities& q) {
    return "land " + std::to_string(q.land) + " water " + std::to_string(q.water) + " dirt " +
           std::to_string(q.dirt) + " rock " + std::to_string(q.rockType) + " lava " + std::to_string(q.lava) +
           " ice " + std::to_string(q.ice);
}

// A flat plain of sandstone under dirt, dry, without lava or ice.
class EditTest : public GLTest {
protected:
    // Some tests call this again inside a loop to get a fresh plain, so it must replace all state
    // of the fixture. The new world is built before the assignment destroys the old one.
    void SetUp() override {
        GLTest::SetUp();
        world = std::make_unique<ClimateWorld>(worldSize);
        world->write([](glm::ivec2) {
            Cell cell;
            cell.land = plainHeight;
            cell.dirt = plainDirt;
            cell.rockType = plainRock;
            return cell;
        });
    }

    // The height that Equalise and Fill aim for travels in the y of the brush position, while x
    // and z give the cell. The fixed seed makes Random strokes repeatable, and the size of 10 is
    // what the "outside" cells of the tests are chosen against.
    WorldEdit stroke(EditMethod method, EditObject object, float magnitude, float reference = plainHeight) {
        WorldEdit edit;
        edit.method = std::int32_t(method);
        edit.object = std::int32_t(object);
        edit.magnitude = magnitude;
        edit.size = 10.0f;
        edit.position = {float(centre.x), reference, float(centre.y)};
        edit.randomSeed = 7;
        return edit;
    }

    // One call is one stroke on the live layers, so repeated calls add up.
    void apply(const WorldEdit& edit) {
        Edit pass(edit, *world->water, world->input("lava"), world->input("rockProperties"), world->input("ice"));
        pass.dispatch();
    }

    // Collects the quantities from four layers. Lava is taken from row 3, where brushed lava
    // waits, and not from row 0, which holds the lava already on the land.
    std::vector<Quantities> readAll() {
        const Row water = world->readWater(0);
        const Row lava = world->read(world->input("lava"), 3);
        const Row rock = world->read(world->input("rockProperties"), 0);
        const Row ice = world->read(world->input("ice"), 0);
        std::vector<Quantities> cells(std::size_t(worldSize.x * worldSize.y));
        // Filled by position, so the order here must follow the members of Quantities: land,
        // water, dirt, rock type, waiting lava, ice.
        for (std::size_t i = 0; i < cells.size(); ++i)
            cells[i] = {water.data()[i][0], water.data()[i][1], rock.data()[i][1],
                        rock.data()[i][2],  lava.data()[i][1],  ice.data()[i][0]};
        return cells;
    }

    // Row-major, matching the order in which readAll walks the rows: the centre (32, 32) is at 32
    // * 64 + 32 = 2080.
    static std::size_t index(glm::ivec2 p) { return std::size_t(p.y * worldSize.x + p.x); }

    std::unique_ptr<ClimateWorld> world;
};

// All six quantities are compared, so a stroke that also disturbs one it should leave alone fails
// as well. The tolerance is absolute, in the units of the layer.
void expectNear(const Quantities& seen, const Quantities& expected, const std::string& what) {
    const float tolerance = 1e-3f;
    EXPECT_NEAR(seen.land, expected.land, tolerance) << what << ": " << describe(seen);
    EXPECT_NEAR(seen.water, expected.water, tolerance) << what << ": " << describe(seen);
    EXPECT_NEAR(seen.dirt, expected.dirt, tolerance) << what << ": " << describe(seen);
    EXPECT_NEAR(seen.rockType, expected.rockType, tolerance) << what << ": " << describe(seen);
    EXPECT_NEAR(seen.lava, expected.lava, tolerance) << what << ": " << describe(seen);
    EXPECT_NEAR(seen.ice, expected.ice, tolerance) << what << ": " << describe(seen);
}

TEST_F(EditTest, EachMethodAndObjectChangesOnlyItsQuantityUnderTheBrush) {
    // One row of the table: the stroke, how often it is repeated, and the full state expected at
    // the centre afterwards.
    struct Case {
        const char* what;
        EditMethod method;
        EditObject object;
        float magnitude;
        float reference;
        int strokes;
        Quantities centre; // expected at the brush centre
    };
    // Expected values follow from land 10 and dirt 4. Removing 3 of sandstone gives land 7 and
    // dirt 1, as the dirt lies on top. Equalise to 14 needs 4 units, and six strokes of 1 leave
    // room to show that it stops there. Digging to 5 removes 5 units, more than the dirt holds, so
    // dirt ends at 0 and the rock gives the last unit. Change swaps material at constant height: 2
    // units of rock turned to dirt make 6 of dirt.
    const Case cases[] = {
        {"smooth dirt raises land and dirt", EditMethod::Smooth, EditObject::Dirt, 2.0f, 0.0f, 1,
         {12.0f, 0.0f, 6.0f}},
        {"linear igneous lays igneous rock", EditMethod::Linear, EditObject::Igneous, 2.0f, 0.0f, 1,
         {12.0f, 0.0f, plainDirt, 1.0f}},
        {"flat sandstone removal takes the dirt first", EditMethod::Flat, EditObject::Sandstone, -3.0f, 0.0f, 1,
         {7.0f, 0.0f, 1.0f}},
        {"equalise climbs to the reference height", EditMethod::Equalise, EditObject::Dirt, 1.0f, 14.0f, 6,
         {14.0f, 0.0f, 8.0f}},
        {"equalise digs down to the reference height", EditMethod::Equalise, EditObject::Dirt, 16.0f, 5.0f, 1,
         {5.0f, 0.0f, 0.0f}},
        {"fill raises towards the reference height", EditMethod::Fill, EditObject::Dirt, 16.0f, 11.0f, 2,
         {11.0f, 0.0f, 5.0f}},
        {"fill never lowers", EditMethod::Fill, EditObject::Dirt, 16.0f, 5.0f, 1, {}},
        {"change to igneous keeps the height", EditMethod::Change, EditObject::Igneous, 2.0f, 0.0f, 1,
         {plainHeight, 0.0f, 0.0f, 1.0f}},
        {"change to dirt turns rock into dirt", EditMethod::Change, EditObject::Dirt, 2.0f, 0.0f, 1,
         {plainHeight, 0.0f, 6.0f}},
        {"average of a plain is the plain", EditMethod::Average, EditObject::Dirt, 1.0f, 0.0f, 1, {}},
        {"water adds water only", EditMethod::Smooth, EditObject::Water, 3.0f, 0.0f, 1, {plainHeight, 3.0f}},
        {"water removal stops at dry land", EditMethod::Flat, EditObject::Water, -1.0f, 0.0f, 1, {}},
        {"lava adds lava only", EditMethod::Flat, EditObject::Lava, 5.0f, 0.0f, 1,
         {plainHeight, 0.0f, plainDirt, plainRock, 5.0f}},
        {"ice adds ice only", EditMethod::Smooth, EditObject::Ice, 2.0f, 0.0f, 1,
         {plainHeight, 0.0f, plainDirt, plainRock, 0.0f, 2.0f}},
        {"existing material raises the dirt on top", EditMethod::Flat, EditObject::ExistingMaterial, 2.0f, 0.0f, 1,
         {12.0f, 0.0f, 6.0f}},
    };
    for (const Case& c : cases) {
        // Each case needs an untouched plain, since the strokes of the previous one are still in
        // the layers.
        SetUp();
        const std::vector<Quantities> before = readAll();
        for (int i = 0; i < c.strokes; ++i)
            apply(stroke(c.method, c.object, c.magnitude, c.reference));
        const std::vector<Quantities> after = readAll();
        expectNear(after[index(centre)], c.centre, c.what);
        // The first cell lies 11 east of the centre, just past the brush size of 10. The corner
        // and a cell on the eastern border would show an effect that wraps or covers the whole
        // map.
        for (glm::ivec2 outside : {glm::ivec2(centre.x + 11, centre.y), glm::ivec2(0, 0), glm::ivec2(63, 40)})
            expectNear(after[index(outside)], before[index(outside)], std::string(c.what) + " (outside)");
    }
}

TEST_F(EditTest, RandomRaisesByANoiseOfTheSeed) {
    apply(stroke(EditMethod::Random, EditObject::Dirt, 2.0f));
    const std::vector<Quantities> cells = readAll();
    // Rises of seven neighbouring cells around the centre, each expected between 0 and the
    // magnitude of 2.
    std::vector<float> rises;
    for (int dx = -3; dx <= 3; ++dx)
        rises.push_back(cells[index(centre + glm::ivec2(dx, 0))].land - plainHeight);
    for (float rise : rises) {
        EXPECT_GE(rise, 0.0f);
        EXPECT_LE(rise, 2.0f);
    }
    // Equal extremes would mean that all seven cells rose by the same amount, which is a plain
    // raise and no noise.
    EXPECT_NE(*std::min_element(rises.begin(), rises.end()), *std::max_element(rises.begin(), rises.end()))
        << "the noise differs from cell to cell";
}

TEST_F(EditTest, BrushedLavaComesOutAtTheNextLavaStep) {
    apply(stroke(EditMethod::Flat, EditObject::Lava, 5.0f));
    // The stroke only queues lava in row 3; this step moves it to row 0. The checks below follow
    // both sides of the transfer, so lava that is copied but not taken from the queue would fail.
    world->run("lava", 1);
    const Row state = world->read(world->input("lava"), 0);
    EXPECT_GT(state.at(centre)[0], 0.0f) << "the lava is on the land";
    EXPECT_EQ(world->read(world->input("lava"), 3).at(centre)[1], 0.0f) << "and no longer waiting";
    EXPECT_EQ(state.at({0, 0})[0], 0.0f);
}

// Presets ------------------------------------------------------------------

TEST(RainfallPresets, KindsGiveTheirRecords) {
    struct Case {
        int kind;
        int mode;
        float amount0, variance0; // attribute 0 (RANDOM's amount is drawn)
        float amount1, variance1, amount2, variance2;
        std::array<std::int32_t, 8> mappings;
        bool advanced;
    };
    // An amount0 of -1 is a marker, not a level: it says the amount is drawn at random and is
    // checked by range only. Kinds 6 and -1 lie outside the known ones and expect the same record
    // as kind 1.
    const Case cases[] = {
        {0, 2, -1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, {}, false},
        {1, 2, 0.35f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, {}, false},
        {2, 2, 0.6f, 0.75f, 0.25f, 0.8f, 0.05f, 1.0f, {0, 0, 1, 1, 2, 2, 2, 2}, true},
        {3, 2, 0.06f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, {}, false},
        {4, 2, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, {}, false},
        {5, 3, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, {}, false},
        {6, 2, 0.35f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, {}, false}, // beyond the panel: BALANCED
        {-1, 2, 0.35f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, {}, false},
    };
    for (const Case& c : cases) {
        const SetRainfall::Options options = SetRainfall::defaultOptions(c.kind);
        const std::string what = "kind " + std::to_string(c.kind);
        for (int i = 0; i < 8; ++i) {
            const auto& attribute = options.attributes[std::size_t(i)];
            EXPECT_EQ(attribute.mode, c.mode) << what << " attribute " << i;
            EXPECT_EQ(attribute.copyFrom, 0) << what;
            // Offsets are ten-bit values, hence the range 0 to 1023.
            EXPECT_GE(attribute.randomOffset, 0) << what;
            EXPECT_LT(attribute.randomOffset, 1024) << what;
            // The table lists attributes 0 to 2; the remaining five are expected to have amount
            // and variance 0.
            const float amount = i == 0 ? c.amount0 : i == 1 ? c.amount1 : i == 2 ? c.amount2 : 0.0f;
            const float variance = i == 0 ? c.variance0 : i == 1 ? c.variance1 : i == 2 ? c.variance2 : 0.0f;
            if (amount >= 0.0f)
                EXPECT_FLOAT_EQ(attribute.amount, amount) << what << " attribute " << i;
            else
                EXPECT_TRUE(attribute.amount >= 0.0f && attribute.amount < 1.0f) << what;
            EXPECT_FLOAT_EQ(attribute.variance, variance) << what << " attribute " << i;
        }
        EXPECT_EQ(options.attributeMappings, c.mappings) << what;
        EXPECT_EQ(options.rainfallAdvancedMode, c.advanced) << what;
    }
}

TEST(RainfallPresets, DrawsTheAmountThenOneOffsetPerAttributeFromTheSharedGenerator) {
    for (int kind : {0, 1, 2}) {
        // Puts the shared generator into a known state. The separate engine below must start from
        // the same seed, 310, for the two sequences to agree.
        Util::reseedRandomEngine(Util::randomEngineSeed);
        std::mt19937 expected(310);
        const SetRainfall::Options options = SetRainfall::defaultOptions(kind);
        if (kind == 0) {
            // The upper 24 bits over 2^24 give a float in [0, 1) without rounding: a draw of 2^31
            // shifts to 8388608 and yields 0.5. This draw comes before the offsets, so moving it
            // would shift all of them.
            EXPECT_EQ(options.attributes[0].amount, float(expected() >> 8) / 16777216.0f);
        }
        for (const auto& attribute : options.attributes)
            EXPECT_EQ(attribute.randomOffset, std::int32_t(expected() & 1023u)) << "kind " << kind;
        // Comparing engines compares their whole state, so one draw too many or too few fails even
        // when the options look right.
        EXPECT_EQ(Util::randomEngine(), expected) << "nothing else is drawn";
    }
}

TEST(RainfallPresets, TwoCallsDifferOnlyInTheDrawnValues) {
    for (int kind = 0; kind <= 6; ++kind) {
        SetRainfall::Options first = SetRainfall::defaultOptions(kind);
        SetRainfall::Options second = SetRainfall::defaultOptions(kind);
        bool offsetsDiffer = false;
        for (std::size_t i = 0; i < 8; ++i) {
            // One difference among the eight offsets is enough, as single offsets may coincide by
            // chance.
            offsetsDiffer |= first.attributes[i].randomOffset != second.attributes[i].randomOffset;
            first.attributes[i].randomOffset = second.attributes[i].randomOffset = 0;
        }
        // Kind 0 draws its amount too, so it is levelled out before the comparison below.
        if (kind == 0)
            first.attributes[0].amount = second.attributes[0].amount = 0.0f;
        EXPECT_TRUE(offsetsDiffer) << "kind " << kind;
        for (std::size_t i = 0; i < 8; ++i) {
            EXPECT_EQ(first.attributes[i].mode, second.attributes[i].mode);
            EXPECT_EQ(first.attributes[i].amount, second.attributes[i].amount);
            EXPECT_EQ(first.attributes[i].variance, second.attributes[i].variance);
        }
    }
}

TEST(RainfallPresets, CopyRecordsCopyOneAttributeAndRefuseOthers) {
    // Source first, then target: attribute 5 takes the values of attribute 3, and the other seven
    // are kept.
    const SetRainfall::Options copy = SetRainfall::copyOptions(3, 5);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(copy.attributes[std::size_t(i)].mode, i == 5 ? SetRainfall::Copy : SetRainfall::Keep);
        EXPECT_EQ(copy.attributes[std::size_t(i)].copyFrom, i == 5 ? 3 : 0);
    }
    // Index 8 is the first past the end and -1 the last before the start; each is tried as source
    // and as target. A refused request yields a record that keeps everything, so dispatching it
    // would leave the attributes alone.
    for (auto [source, target] : {std::pair{8, 0}, std::pair{0, 8}, std::pair{-1, 2}, std::pair{2, -1}}) {
        const SetRainfall::Options refused = SetRainfall::copyOptions(source, target);
        for (const auto& attribute : refused.attributes)
            EXPECT_EQ(attribute.mode, SetRainfall::Keep) << source << " to " << target;
    }
    EXPECT_TRUE(assertReported("attribute out of range"));
}

// Rainfall passes -----------------------------------------------------------

class RainfallTest : public EditTest {
protected:
    // Attribute a of a cell, 0 to 1.
    float attribute(glm::ivec2 p, int a) {
        // Attributes are packed four to a row as 16-bit fractions: attribute 5 is channel 1 of row
        // 1, and 65535 stands for 1.
        const auto row = world->readAs<std::array<std::uint16_t, 4>>("rainfall", unsigned(a / 4));
        return float(row.at(p)[std::size_t(a % 4)]) / 65535.0f;
    }
    // Row 2 has two channels: the value in force here, and the year's mean in the second, read by
    // the mapping test below.
    float inForce(glm::ivec2 p) { return float(world->readAs<std::array<std::uint16_t, 2>>("rainfall", 2).at(p)[0]) / 65535.0f; }

    // The pass also gets the world's rainfall configuration, whose mappings it uses for the year's
    // mean in place of those in the options.
    void set(const SetRainfall::Options& options) {
        SetRainfall pass(options, world->layer("rainfall"), world->config.rainfall);
        pass.dispatch();
    }
};

TEST_F(RainfallTest, LevelsSpreadByTheirVarianceAndLinearRisesEastwards) {
    set(SetRainfall::defaultOptions(SetRainfall::BALANCED));
    float low = 1.0f, high = 0.0f;
    for (int y = 0; y < worldSize.y; y += 3)
        for (int x = 0; x < worldSize.x; x += 3) {
            const float value = attribute({x, y}, 0);
            low = std::min(low, value);
            high = std::max(high, value);
            EXPECT_NEAR(attribute({x, y}, 1), 0.0f, 1e-4f);
        }
    // The variance is relative to the level: 0.35 with 0.5 may range from 0.175 to 0.525.
    EXPECT_GE(low, 0.35f * 0.5f - 1e-3f);
    EXPECT_LE(high, 0.35f * 1.5f + 1e-3f);
    EXPECT_GT(high - low, 0.05f) << "the variance spreads the level";

    set(SetRainfall::defaultOptions(SetRainfall::LINEAR));
    // The ramp reaches 0 and 1 at the outermost cells themselves. Sampling at cell centres would
    // give about 0.008 at x = 0 and miss the tolerance.
    EXPECT_NEAR(attribute({0, 5}, 4), 0.0f, 1e-3f);
    EXPECT_NEAR(attribute({63, 5}, 4), 1.0f, 1e-3f);
    EXPECT_LT(attribute({20, 5}, 4), attribute({40, 5}, 4));
}

TEST_F(RainfallTest, CopyRecordCopiesTheAttributeAsItWas) {
    set(SetRainfall::defaultOptions(SetRainfall::LINEAR));
    // Clears all attributes but 3, so that 6 holds zero before the copy and a high value there can
    // only have come from 3.
    SetRainfall::Options zero = SetRainfall::defaultOptions(SetRainfall::NONE);
    zero.attributes[3] = SetRainfall::Attribute{}; // keep 3
    set(zero);
    set(SetRainfall::copyOptions(3, 6));
    EXPECT_NEAR(attribute({40, 9}, 6), attribute({40, 9}, 3), 1e-4f);
    EXPECT_GT(attribute({40, 9}, 6), 0.5f);
    EXPECT_NEAR(attribute({40, 9}, 5), 0.0f, 1e-4f) << "others kept";
}

TEST_F(RainfallTest, StrokeRaisesOnlyItsAttributeUnderTheBrush) {
    WorldEdit edit;
    edit.object = std::int32_t(EditObject::Rainfall);
    edit.magnitude = 0.5f;
    edit.size = 8.0f;
    edit.position = {float(centre.x), 0.0f, float(centre.y)};
    edit.currentAttribute = 5;
    EditRainfall pass(edit, world->layer("rainfall"), world->config.rainfall);
    pass.dispatch();
    // The rainfall starts at 0.1, so a stroke of 0.5 gives 0.6. Attribute 4 shares a row with 5,
    // which shows that the neighbouring channel is left alone. The last cell is 9 away from the
    // centre, past the brush size of 8.
    EXPECT_NEAR(attribute(centre, 5), 0.6f, 1e-3f);
    EXPECT_NEAR(attribute(centre, 4), 0.1f, 1e-3f);
    EXPECT_NEAR(attribute({centre.x + 9, centre.y}, 5), 0.1f, 1e-3f);
}

TEST_F(RainfallTest, TheYearsMeanFollowsTheMappingsInForceWhenAPassRuns) {
    // A stroke built before a preset changes the mappings still runs with the
    // new ones; the preset's own pass runs with the old ones.
    WorldEdit remap;
    remap.object = std::int32_t(EditObject::Rainfall);
    // Built here but dispatched only after the mappings have changed, which shows that they are
    // read at dispatch and not at construction.
    EditRainfall stroke(remap, world->layer("rainfall"), world->config.rainfall);
    SetRainfall::Options levels;
    // Levels of 0.1 times the index with no variance make the mean reveal which attributes were
    // averaged.
    for (int i = 0; i < 8; ++i)
        levels.attributes[std::size_t(i)] = {SetRainfall::Level, 0.1f * float(i), 0.0f, 0, 0};
    levels.attributeMappings = {7, 7, 7, 7, 7, 7, 7, 7};
    set(levels);
    const auto mean = [&] {
        return float(world->readAs<std::array<std::uint16_t, 2>>("rainfall", 2).at({5, 5})[1]) / 65535.0f;
    };
    // Gives 0.15, the mean under the mappings 0, 0, 1, 1, 2, 2, 3, 3 already in force. Had the
    // preset's own mappings of 7 been used, it would be 0.7.
    EXPECT_NEAR(mean(), (0.0f + 0.0f + 0.1f + 0.1f + 0.2f + 0.2f + 0.3f + 0.3f) / 8.0f, 1e-3f);
    world->config.rainfall.attributeMappings = SetRainfall::defaultOptions(SetRainfall::MONSOON).attributeMappings;
    stroke.dispatch();
    // The new mappings use attribute 2 four times and 3 not at all, so the mean drops to 0.125.
    EXPECT_NEAR(mean(), (0.0f + 0.0f + 0.1f + 0.1f + 0.2f * 4.0f) / 8.0f, 1e-3f);
    EXPECT_NEAR(attribute({5, 5}, 3), 0.3f, 1e-3f) << "a stroke of magnitude 0 only re-maps";
}

TEST_F(RainfallTest, StoreCopiesItsCurrentAttributeIntoTheWatersRain) {
    set(SetRainfall::defaultOptions(SetRainfall::LINEAR));
    // Casting to a reference throws if the store is of another type, so the test cannot go on with
    // the wrong one.
    auto& store = dynamic_cast<Simulation::Data::Stores::Rainfall&>(world->service.getStore("rainfall"));
    store.currentAttribute = 2;
    world->run("rainfall");
    const float conversion = simulationParameters().rainfallNormalisedToSimConversion;
    for (glm::ivec2 p : {glm::ivec2(0, 3), glm::ivec2(31, 3), glm::ivec2(63, 3)}) {
        // The selected attribute is followed to both destinations: unscaled into the rainfall
        // layer's own row 2, and converted to simulation units into the third channel of the
        // water's row 2.
        EXPECT_NEAR(inForce(p), attribute(p, 2), 1e-4f);
        EXPECT_NEAR(world->readWater(2).at(p)[2], attribute(p, 2) * conversion, 1e-8f);
    }
}

TEST_F(RainfallTest, AClosedBasinGainsWaterUnderBalancedAndNoneUnderNone) {
    for (int kind : {SetRainfall::BALANCED, SetRainfall::NONE}) {
        // Rebuilds the world so that water from the BALANCED round cannot reach the NONE round,
        // which expects exactly zero.
        SetUp();
        world->write([](glm::ivec2 p) {
            Cell cell;
            // A rim 40 units above the floor keeps the water from running off the map, so what has
            // fallen is still there to be counted.
            const bool wall = p.x == 0 || p.y == 0 || p.x == worldSize.x - 1 || p.y == worldSize.y - 1;
            cell.land = wall ? 60.0f : 20.0f;
            return cell;
        });
        set(SetRainfall::defaultOptions(kind));
        // The steps take their rain from the water layer, so the preset has no effect on them
        // until it is copied there.
        CopyRainfall copy(world->layer("rainfall"), *world->water, 0);
        copy.dispatch();
        // Evaporation would take back this little rain at once on a warm plain.
        simulationParameters().evaporation = 0.0f;
        world->steps(20);
        // The parameters are global; restoring the defaults keeps the switched-off evaporation
        // from leaking into later tests.
        simulationParameters() = SimulationParameters();
        // Rain may have soaked into the ground, so surface water alone could understate what fell.
        const double water = world->total("water", 0, 1) + world->total("water", 2, 1); // with the groundwater
        if (kind == SetRainfall::BALANCED)
            EXPECT_GT(water, 0.0) << "rain falls";
        else
            EXPECT_EQ(water, 0.0) << "no rain, no water";
    }
}

} // namespace
